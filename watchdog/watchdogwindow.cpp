/*
 * Builds the small untitled window and makes it the parent of the server watch kept in 时钟1.
 */
#include "watchdogwindow.h"

#include "serverwatch.h"

using namespace Qt::StringLiterals;

WatchdogWindow::WatchdogWindow(const QString &programDirectory, const QStringList &serverArguments, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"窗口"_s);
    setWindowTitle(QString());
    resize(149, 97);
    时钟1 = watchServer(programDirectory, serverArguments, this);
}
