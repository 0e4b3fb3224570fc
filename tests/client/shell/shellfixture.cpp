/*
 * Prepares a temporary run directory holding a writable copy of the installed settings file under
 * user, with the server port pointed at 1 so the start-up connect fails at once. Settings are read
 * and written by path through readSetting and writeSetting, and removeFromSettings edits the
 * file's GB18030 text with a regular expression. start throws away any earlier window, builds a
 * fresh context with short timings, then the window, and runs its start-up.
 */
#include "shellfixture.h"

#include "settingsdocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

ShellFixture::ShellFixture()
{
    QDir(directory.path()).mkpath(u"user"_s);
    QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/sys_setup.dgg"), settingsFile());
    // Owner read and write, so setSetting and removeFromSettings can rewrite the copy.
    QFile::setPermissions(settingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Nothing listens on port 1, so the start-up connect fails at once unless a test sets a port.
    setSetting(u"@1/@2/@2"_s, u"1"_s);
}

QString ShellFixture::settingsFile() const
{
    return directory.filePath(u"user/sys_setup.dgg"_s);
}

QString ShellFixture::setting(const QString &path) const
{
    return readSetting(settingsFile(), path);
}

void ShellFixture::setSetting(const QString &path, const QString &text)
{
    writeSetting(settingsFile(), path, text);
}

void ShellFixture::removeFromSettings(const QString &pattern)
{
    QFile file(settingsFile());
    file.open(QIODevice::ReadOnly);
    QString text = QStringDecoder("GB18030").decode(file.readAll());
    file.close();
    // DotMatchesEverything lets one pattern remove a block that spans several lines.
    text.remove(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QStringEncoder("GB18030").encode(text));
}

MainWindow &ShellFixture::start()
{
    // The window is built on the context, so it goes before the context is replaced.
    window.reset();
    context = std::make_unique<ClientContext>(directory.path(), dialogs);
    ShellTimings &timings = context->timings();
    timings.buttonPause = 50;
    timings.notice = 200;
    timings.greetingFirst = 50;
    timings.greetingSecond = 50;
    timings.countdownTick = 20;
    timings.reconnectPause = 50;
    timings.semesterWait = 50;
    window = std::make_unique<MainWindow>(*context);
    window->startUp();
    return *window;
}
