/*
 * Sets up client tests: a temporary run directory with a copy of the installed settings file, a
 * ClientContext and MainWindow built over it with the scripted dialogs and shortened timings, and
 * a TestServer made on demand. Settings are read and written through the settings-document
 * helpers, or edited as whole GB18030 text by regular expression. The window is destroyed before
 * its context, and both before the server is stopped.
 */
#include "clientfixture.h"

#include "awardsearch.h"
#include "clientpaths.h"
#include "gb18030.h"
#include "replyrouter.h"
#include "settingsdocument.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

ClientFixture::ClientFixture()
{
    QDir(directory.path()).mkpath(u"user"_s);
    QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/sys_setup.dgg"), settingsFile());
    // QFile::copy keeps the source's permissions, which may be read-only, so the copy is made
    // owner-writable before setSetting writes to it.
    QFile::setPermissions(settingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Nothing listens on port 1, so the start-up connect fails at once unless a test sets a port.
    setSetting(u"@1/@2/@2"_s, u"1"_s);
}

ClientFixture::~ClientFixture()
{
    // The window was built over the context, so it goes first.
    window.reset();
    context.reset();
    if (m_server)
        m_server->stop();
}

QString ClientFixture::settingsFile() const
{
    return clientpaths::settingsFile(directory.path());
}

QString ClientFixture::setting(const QString &path) const
{
    return readSetting(settingsFile(), path);
}

void ClientFixture::setSetting(const QString &path, const QString &text)
{
    writeSetting(settingsFile(), path, text);
}

void ClientFixture::removeFromSettings(const QString &pattern)
{
    replaceInSettings(pattern, {});
}

void ClientFixture::replaceInSettings(const QString &pattern, const QString &replacement)
{
    QFile file(settingsFile());
    file.open(QIODevice::ReadOnly);
    QString text = gb18030::decode(file.readAll()).value_or(QString());
    file.close();
    // DotMatchesEverythingOption lets a pattern span lines of the settings text.
    text.replace(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), replacement);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(gb18030::encode(text).value_or(QByteArray()));
}

void ClientFixture::shorten(ShellTimings &timings)
{
    timings.buttonPause = 50;
    timings.notice = 200;
    timings.greetingFirst = 50;
    timings.greetingSecond = 50;
    timings.countdownTick = 20;
    timings.reconnectPause = 50;
    timings.semesterWait = 50;
    // A test that wants the client to try again by itself shortens these; for the others a try of
    // its own never comes in the middle.
    timings.retryFirst = 600000;
    timings.retryLongest = 600000;
}

TestServer &ClientFixture::server()
{
    if (!m_server)
        m_server = std::make_unique<TestServer>();
    return *m_server;
}

bool ClientFixture::startServer()
{
    return server().start();
}

void ClientFixture::useServer()
{
    setSetting(u"@1/@2/@1"_s, u"127.0.0.1"_s);
    // Call this after startServer(): the port is read now and written as text, so a server started
    // later is not what the settings name.
    setSetting(u"@1/@2/@2"_s, QString::number(server().port()));
}

bool ClientFixture::connectAndInitialize(ClientContext &context)
{
    // Both spies exist before their request is sent, so an emission made during the call itself is
    // still counted.
    QSignalSpy filled(&context.session().search(), &AwardSearch::semestersRefilled);
    context.session().connectToServer(u"127.0.0.1"_s, server().port());
    if (!filled.wait())
        return false;
    QSignalSpy accepted(&context.session().router(), &ReplyRouter::setupAccepted);
    context.session().sendInitialization(u"pelox"_s);
    return accepted.wait();
}

MainWindow &ClientFixture::start()
{
    MainWindow &started = startConnecting();
    // Waits up to 20 seconds; on timeout only a warning is logged and the window is returned
    // anyway.
    if (!QTest::qWaitFor([this] { return !context->session().isConnecting(); }, 20000))
        qWarning("the start-up connect did not end");
    return started;
}

MainWindow &ClientFixture::startConnecting()
{
    // The old window goes before the context it refers to is replaced.
    window.reset();
    context = std::make_unique<ClientContext>(directory.path(), dialogs);
    // Timings are shortened before the window is built over the context.
    shorten(context->timings());
    window = std::make_unique<MainWindow>(*context);
    window->startUp();
    return *window;
}
