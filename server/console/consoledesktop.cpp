/*
 * Supplies the real desktop: files open through the URL of their local path, and warnings appear
 * as message boxes.
 */
#include "consoledesktop.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

using namespace Qt::StringLiterals;

ConsoleDesktop ConsoleDesktop::system()
{
    return {[](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); },
            [](QWidget *parent, const QString &text) { QMessageBox::warning(parent, u"Tavrelo服务器"_s, text); }};
}
