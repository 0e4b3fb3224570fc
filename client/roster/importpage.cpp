#include "importpage.h"

#include "clientcontext.h"
#include "clientpaths.h"
#include "importcells.h"
#include "pacedsequence.h"
#include "rosterrequests.h"
#include "widgetnames.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString TemplateResource = u":/roster/roster_template.xls"_s;

const QString Steps = u"导入的步骤:\n1、打开名单模板;\n2、按模块中的文件格式;\n3、选中需要的文字部分，复制;\n"
                      u"4、返回程序，直接按“确定导入”按钮，半分钟左右，完成导入操作。\n"_s;

// Replaces the file whole, or leaves the old one as it was.
bool writeTemplate(const QString &path)
{
    QFile source(TemplateResource);
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile target(path);
    return target.open(QIODevice::WriteOnly) && target.write(source.readAll()) == source.size() && target.commit();
}

} // namespace

ImportPage::ImportPage(ClientContext &context, QWidget *parent)
    : QWidget(parent), 透明标签13(named<QLabel>(this, u"透明标签13"_s, Steps)),
      按钮_打开教师名单模板(named<QPushButton>(this, u"按钮_打开教师名单模板"_s, u"打开教师名单模板"_s)),
      按钮_确定导入(named<QPushButton>(this, u"按钮_确定导入"_s, u"确定导入"_s)),
      透明标签_导入进度(named<QLabel>(this, u"透明标签_导入进度"_s)), m_context(context),
      m_openFile([](const QUrl &url) { return QDesktopServices::openUrl(url); }), m_rows(new PacedSequence(this))
{
    透明标签_导入进度->setAlignment(Qt::AlignCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(按钮_打开教师名单模板);
    buttons->addWidget(按钮_确定导入);
    buttons->addStretch();
    auto *page = new QVBoxLayout(this);
    page->addStretch();
    page->addWidget(透明标签13, 0, Qt::AlignCenter);
    page->addLayout(buttons);
    page->addWidget(透明标签_导入进度);
    page->addStretch();

    connect(按钮_打开教师名单模板, &QPushButton::clicked, this, &ImportPage::openRosterTemplate);
    connect(按钮_确定导入, &QPushButton::clicked, this, &ImportPage::importRoster);
}

QString ImportPage::templatePath() const
{
    return clientpaths::rosterTemplateFile(m_context.session().runDirectory());
}

void ImportPage::openRosterTemplate()
{
    const QString path = templatePath();
    // A template still open in the spreadsheet cannot be replaced; the one already there is opened.
    if (!writeTemplate(path) && !QFile::exists(path)) {
        m_context.showNotice(u"无法写出名单模板：%1"_s.arg(QDir::toNativeSeparators(path)));
        return;
    }
    QTimer::singleShot(m_timings.beforeOpening, this, [this, path] {
        if (!m_openFile(QUrl::fromLocalFile(path)))
            m_context.showNotice(u"无法打开名单模板，请手动打开：%1"_s.arg(QDir::toNativeSeparators(path)));
    });
}

void ImportPage::importRoster()
{
    const QList<roster::ImportRow> rows = roster::importRows(QGuiApplication::clipboard()->text());
    if (rows.isEmpty()) {
        m_context.showNotice(u"没有复制到完整的名单行：请连同标题行一起选中并复制"_s);
        return;
    }
    // The requests are made now, from the state the user pressed the button in.
    QList<PacedSequence::Step> steps;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        steps.append([this, request = roster::importRosterRequest(rows[at], m_context.session().state()), sent = at + 1,
                      found = rows.size()] {
            m_context.session().send(request);
            showProgress(sent, found);
        });
    }
    按钮_确定导入->setEnabled(false);
    showProgress(0, rows.size());
    m_rows->start(std::move(steps), m_timings.betweenRows, [this] {
        按钮_确定导入->setEnabled(true);
        Q_EMIT importFinished();
    });
}

void ImportPage::showProgress(qsizetype sent, qsizetype found)
{
    透明标签_导入进度->setText(u"已发送 %1 / %2 行"_s.arg(sent).arg(found));
}
