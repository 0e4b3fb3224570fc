/*
 * Checks that the server will not start with a private key that others can read or write, or that
 * belongs to another account, and that a key it makes itself is owner-only. Each exposed-key row
 * first starts a TestServer so that it creates its key, then stops it, changes the key's mode or
 * owner, and starts it again. A refused start must name the key path, the real file and a chmod or
 * chown remedy, must hold no port, and must leave the file's mode as it was.
 */
#include "servercertificate.h"
#include "testserver.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every group and other bit: a key's permissions masked with this must come out empty.
constexpr QFile::Permissions GroupAndOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Owner and group id given to the key in the another-account rows; chown to it succeeds only as
// root, hence the skip before it is used.
constexpr uid_t OtherAccount = 54321;

// The server folder inside the test server's run directory, where keyPath and certificatePath
// look.
QString serverDirectory(const TestServer &server)
{
    return QDir(server.runDirectory()).filePath(u"server"_s);
}

} // namespace

// The server's private key is its owner's alone, or the server does not start with it.
class TestServerKey final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exposedKeyStopsStart_data();
    void exposedKeyStopsStart();
    void newKeyIsOwnerOnly();
};

void TestServerKey::exposedKeyStopsStart_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("othersKey"); // the file belongs to another account (the test as root)
    // Rows that start expect the fingerprint from before the change; 0400 passes because it has
    // owner bits only.
    QTest::newRow("0600") << 0600 << false << true << false;
    QTest::newRow("0400") << 0400 << false << true << false;
    QTest::newRow("0644, readable by all") << 0644 << false << false << false;
    QTest::newRow("0640, readable by the group") << 0640 << false << false << false;
    QTest::newRow("0604, readable by others") << 0604 << false << false << false;
    QTest::newRow("0620, writable by the group") << 0620 << false << false << false;
    // With throughLink the mode is set on the link's target, so a 0600 target starts and a 0644
    // one does not, whichever path the server opens.
    QTest::newRow("link to a 0644 key") << 0644 << true << false << false;
    QTest::newRow("link to a 0600 key") << 0600 << true << true << false;
    QTest::newRow("0600, another account's") << 0600 << false << false << true;
    QTest::newRow("link to another account's 0600 key") << 0600 << true << false << true;
}

void TestServerKey::exposedKeyStopsStart()
{
    QFETCH(int, mode);
    QFETCH(bool, throughLink);
    QFETCH(bool, starts);
    QFETCH(bool, othersKey);
    if (othersKey && ::geteuid() != 0)
        QSKIP("giving the key to another account needs the test to run as root");
    // The first start creates the key, and its fingerprint is kept so that a later successful
    // start proves the same key was reused and not replaced.
    TestServer server;
    QVERIFY(server.start());
    const QString fingerprint = server.core().fingerprint();
    server.stop();
    const QString key = keyPath(serverDirectory(server));
    QString file = key;
    if (throughLink) {
        // The key moves to kept.key and a symbolic link takes its place, so file is the real key
        // and key is the path the server opens.
        file = QDir(server.runDirectory()).filePath(u"kept.key"_s);
        QVERIFY(QFile::rename(key, file));
        QVERIFY(QFile::link(file, key));
    }
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
    if (othersKey)
        QCOMPARE(::chown(QFile::encodeName(file).constData(), OtherAccount, OtherAccount), 0);

    QCOMPARE(server.start(), starts);
    if (starts) {
        QCOMPARE(server.core().fingerprint(), fingerprint);
        return;
    }
    const QString error = server.core().errorString();
    // Ownership faults ask for chown and mode faults for chmod 600; with a link, the error must
    // name both the link and kept.key.
    const QString remedy = othersKey ? u"chown "_s : u"chmod 600 "_s;
    QVERIFY2(error.contains(key) && error.contains(remedy) && error.contains(file), qPrintable(error));
    QCOMPARE(server.port(), quint16(0));
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
    // Only the permission bits are compared: the server must report the problem and leave the file
    // unchanged.
    QCOMPARE(int(info.st_mode & 0777), mode); // left as it was
}

// Whatever the umask lets through, the key is made owner-only; the certificate may be read by all.
void TestServerKey::newKeyIsOwnerOnly()
{
    // With umask 0 every mode bit passes, so an owner-only key can only come from the server
    // itself; the old umask is restored before any check can return early.
    const mode_t before = ::umask(0);
    TestServer server;
    const bool started = server.start();
    ::umask(before);
    QVERIFY(started);
    const QFile::Permissions key = QFile::permissions(keyPath(serverDirectory(server)));
    QCOMPARE(key & GroupAndOthers, QFile::Permissions());
    QVERIFY(key & QFile::ReadOwner);
    QVERIFY(QFile::permissions(certificatePath(serverDirectory(server))) & QFile::ReadOther);
}

QTEST_GUILESS_MAIN(TestServerKey)
#include "tst_serverkey.moc"
