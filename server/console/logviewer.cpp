/*
 * Builds the 日志 dialog. readLog loads the whole log file once, decodes it leniently from GBK and
 * turns CR LF into LF, and the constructor puts that text in a read-only, unwrapped box that fills
 * the dialog with no margins.
 */
#include "logviewer.h"

#include "gbk.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A month without a log file shows an empty text.
QString readLog(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened, missing or unreadable, gives an empty text and not an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = gbk::decodeLenient(file.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    return text;
}

} // namespace

LogViewer::LogViewer(const QString &logFilePath, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"日志"_s);
    setWindowTitle(u"日志"_s);
    resize(894, 571);

    编辑框1 = new QPlainTextEdit(this);
    编辑框1->setObjectName(u"编辑框1"_s);
    编辑框1->setReadOnly(true);
    编辑框1->setLineWrapMode(QPlainTextEdit::NoWrap);
    编辑框1->setPlainText(readLog(logFilePath));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(编辑框1);
}
