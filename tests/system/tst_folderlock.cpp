#include "systemrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

// server/server.lock is held while a server serves, and only then: a lock whose holder is gone
// never keeps the next server waiting, whoever left it and whatever it says.
class TestFolderLock final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leftLocksAreTakenOver_data();
    void leftLocksAreTakenOver();
    void heldWhileServing();
    void rootKeepsOutOfAnotherAccountsFolder_data();
    void rootKeepsOutOfAnotherAccountsFolder();
};

namespace {

// The service's account in the cases that need one besides root: unknown to the system.
constexpr uint Owner = 54321;

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

void TestFolderLock::leftLocksAreTakenOver_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("asOwner"); // the server runs as the folder's account, the lock being root's
    QTest::newRow("empty: its holder died while writing it") << u"empty"_s << false;
    QTest::newRow("its process number now another program called server") << u"reused"_s << false;
    QTest::newRow("root's 0644 lock of a killed restore, server as the folder's owner") << u"gone"_s << true;
}

void TestFolderLock::leftLocksAreTakenOver()
{
    QFETCH(QString, left);
    QFETCH(bool, asOwner);
    if (asOwner && ::geteuid() != 0)
        QSKIP("a lock of root's needs the test to run as root");
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    const QString lock = run.filePath(u"server/server.lock"_s);

    // A process of the same program name under the number the lock names, as after a restart
    // in a container, where the server is always process 1.
    QProcess other;
    const QString otherProgram = run.filePath(u"other/server"_s);
    if (left == u"reused"_s) {
        QVERIFY(QDir().mkpath(run.filePath(u"other"_s)));
        QVERIFY(QFile::copy(u"/bin/sleep"_s, otherProgram));
        other.start(otherProgram, {u"60"_s});
        QVERIFY(other.waitForStarted());
    }
    QByteArray text;
    if (left == u"reused"_s)
        text = QByteArray::number(other.processId()) + "\nserver\n" + QHostInfo::localHostName().toUtf8() + '\n';
    else if (left == u"gone"_s)
        text = "999999\nserver\n" + QHostInfo::localHostName().toUtf8() + '\n';
    if (asOwner)
        QVERIFY(run.handTo(Owner));
    QVERIFY(writeFile(lock, text)); // the test's, root's when it is root
    QVERIFY(QFile::setPermissions(lock, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther));

    const quint16 port = run.startServer();
    if (other.state() != QProcess::NotRunning) {
        other.kill();
        other.waitForFinished();
    }
    QVERIFY2(port != 0, qPrintable(QString::fromUtf8(run.serverOutput())));
}

// A second server waits while the first serves, and serves once the first is stopped.
void TestFolderLock::heldWhileServing()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.startServer() != 0);
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(run.filePath(u"bin/server"_s), {u"--headless"_s, u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s});
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += second.readAll();
            return QString::fromUtf8(said).contains(u"正被另一个程序使用"_s);
        },
        15000));
    QVERIFY(run.stopServer());
    QByteArray output;
    const quint16 port = reportedServerPort(second, output);
    second.terminate();
    second.waitForFinished();
    QVERIFY2(port != 0, said.constData());
}

void TestFolderLock::rootKeepsOutOfAnotherAccountsFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("refused");
    QTest::newRow("serving") << QStringList{u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s} << true;
    QTest::newRow("a new database") << QStringList{u"--create-database"_s} << true;
    QTest::newRow("serving, root allowed")
        << QStringList{u"--port"_s, u"0"_s, u"--listen"_s, u"127.0.0.1"_s, u"--allow-root"_s} << false;
}

// Root started by hand on the service's folder would leave a log, copies or a database the
// service cannot write: it is told whose folder it is, unless it says it means it.
void TestFolderLock::rootKeepsOutOfAnotherAccountsFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, refused);
    if (::geteuid() != 0)
        QSKIP("needs root");
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    if (arguments.contains(u"--create-database"_s))
        QVERIFY(QFile::remove(run.databasePath()));
    QVERIFY(::chown(QFile::encodeName(run.filePath(u"server"_s)).constData(), Owner, Owner) == 0);
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(run.filePath(u"bin/server"_s), QStringList{u"--headless"_s} + arguments);
    if (refused) {
        QVERIFY(server.waitForFinished(15000));
        const QString said = QString::fromUtf8(server.readAll());
        QCOMPARE(server.exitCode(), 1);
        QVERIFY2(said.contains(u"属于用户 54321"_s) && said.contains(u"--allow-root"_s), qPrintable(said));
        QVERIFY(!QFileInfo::exists(run.filePath(u"server/log"_s)) || QDir(run.filePath(u"server/log"_s)).isEmpty());
        QVERIFY(!QFileInfo::exists(run.databasePath()) || !arguments.contains(u"--create-database"_s));
        return;
    }
    QByteArray output;
    const quint16 port = reportedServerPort(server, output);
    server.terminate();
    server.waitForFinished();
    QVERIFY2(port != 0, output.constData());
}

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"
