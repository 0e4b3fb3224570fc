/*
 * Starts a private session bus and a secrets-only gnome-keyring-daemon over it, both keeping their
 * state under a temporary home, and points this process's DBUS_SESSION_BUS_ADDRESS at that bus.
 * start() returns true only once the keyring has registered org.freedesktop.secrets on the bus;
 * each failure stores its reason through fail() and returns false. stopKeyring() ends the keyring
 * alone, and the destructor ends the keyring and then the bus.
 */
#include "secretservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void end(QProcess &process)
{
    // Asks the process to end, then kills it if it has not finished within five seconds.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

SecretService::~SecretService()
{
    end(m_keyring);
    end(m_bus);
}

bool SecretService::start()
{
    if (!m_home.isValid())
        return fail(u"no temporary folder"_s);
    const QDir home(m_home.path());
    if (!home.mkpath(u"data"_s) || !home.mkpath(u"run"_s) ||
        !QFile::setPermissions(home.filePath(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return fail(u"cannot prepare "_s + home.path());

    // A bus of its own that starts no services: nothing may come up outside this object's hands.
    QFile config(home.filePath(u"bus.conf"_s));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(u"<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"_s
                         .arg(home.filePath(u"run"_s))
                         .toUtf8()) < 0)
        return fail(u"cannot write the bus configuration"_s);
    config.close();
    m_bus.start(u"dbus-daemon"_s,
                {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    // --print-address=1 makes the daemon write its address to standard output once it listens, so
    // the first line read is that address.
    if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(10000))
        return fail(u"dbus-daemon did not start: "_s + m_bus.errorString());
    const QByteArray address = m_bus.readLine().trimmed();
    if (address.isEmpty())
        return fail(u"dbus-daemon gave no address"_s);
    // Set for this process too, so D-Bus clients made in it afterwards use the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The keyring keeps its files in the temporary home, not the user's.
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"run"_s));
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, QString::fromUtf8(address));
    m_keyring.setProcessEnvironment(environment);
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // --unlock reads the new login keyring's password from standard input and makes it the default.
    m_keyring.start(u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--components=secrets"_s, u"--unlock"_s});
    if (!m_keyring.waitForStarted(5000))
        return fail(u"gnome-keyring-daemon did not start: "_s + m_keyring.errorString());
    m_keyring.write("tavrelo-test");
    // Closing the write channel ends the password, so --unlock can read all of it.
    m_keyring.closeWriteChannel();

    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), u"secret-service-check"_s);
    const QDeadlineTimer deadline(20000);
    // Polls every 50 ms on a connection of its own, giving up after 20 seconds or as soon as the
    // keyring has exited.
    while (!bus.interface()->isServiceRegistered(u"org.freedesktop.secrets"_s)) {
        if (deadline.hasExpired() || m_keyring.state() == QProcess::NotRunning)
            return fail(u"the keyring never offered org.freedesktop.secrets"_s);
        QTest::qWait(50);
    }
    QDBusConnection::disconnectFromBus(u"secret-service-check"_s);
    return true;
}

void SecretService::stopKeyring()
{
    end(m_keyring);
}

// Keeps the reason and returns false, so callers can return fail(...) directly.
bool SecretService::fail(const QString &reason)
{
    m_error = reason;
    return false;
}
