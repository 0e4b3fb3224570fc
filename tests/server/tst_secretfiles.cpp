#include "newdatabase.h"
#include "serverfixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

int modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

bool setMode(const QString &path, int mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

// Sets the umask for its own lifetime.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_before(::umask(mask)) {}
    ~Umask() { ::umask(m_before); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_before;
};

} // namespace

// The server's settings (the initialization password), its database and the daily copies (the
// password hashes) are nobody else's to read, however the folder was laid out.
class TestSecretFiles final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptFromOthersAtStart_data();
    void keptFromOthersAtStart();
    void sideFilesKeptFromOthers();
    void madeOwnerOnly();
};

void TestSecretFiles::keptFromOthersAtStart_data()
{
    QTest::addColumn<QString>("file"); // below server/
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("server_setup.ini readable by all") << u"server_setup.ini"_s << 0644 << 0600;
    QTest::newRow("school.mdb readable by all") << u"school.mdb"_s << 0644 << 0600;
    QTest::newRow("school.mdb writable by all") << u"school.mdb"_s << 0666 << 0600;
    QTest::newRow("an older daily copy readable by all") << u"DB_BAK/2017年8月31日.mdb"_s << 0644 << 0600;
    QTest::newRow("school.mdb of the service, 0640") << u"school.mdb"_s << 0640 << 0640;
    QTest::newRow("server_setup.ini already 0600") << u"server_setup.ini"_s << 0600 << 0600;
}

void TestSecretFiles::keptFromOthersAtStart()
{
    QFETCH(QString, file);
    QFETCH(int, before);
    QFETCH(int, after);
    TestServer server;
    const QString path = QDir(server.runDirectory()).filePath(u"server/"_s + file);
    if (!QFile::exists(path))
        QVERIFY(QFile::copy(server.databasePath(), path));
    QVERIFY(setMode(path, before));
    QVERIFY(server.start());
    QCOMPARE(modeOf(path), after);
}

// A database others could read gets its -wal and -shm with that mode when the server opens it:
// they hold its latest rows, and go private with it.
void TestSecretFiles::sideFilesKeptFromOthers()
{
    TestServer server;
    const QString database = server.databasePath();
    QVERIFY(setMode(database, 0644));
    QVERIFY(server.start());
    for (const QString &path : {database, database + u"-wal"_s, database + u"-shm"_s}) {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(modeOf(path), 0600);
    }
}

// Whatever the umask lets through, a new database and a daily copy are their owner's alone.
void TestSecretFiles::madeOwnerOnly()
{
    const Umask open(0);
    QTemporaryDir run;
    QVERIFY(QDir(run.path()).mkpath(u"server/DB_BAK"_s));
    const QString settings = run.filePath(u"server/server_setup.ini"_s);
    QVERIFY(QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/server_setup.ini"), settings));
    QVERIFY(setMode(settings, 0600));
    const NewDatabaseResult created = createDatabase(run.path());
    QVERIFY2(created.created, qPrintable(created.message));
    QCOMPARE(modeOf(run.filePath(u"server/school.mdb"_s)), 0600);

    TestServer server;
    QVERIFY(startSchool(server));
    TestClient desk;
    QVERIFY(desk.connectTo(server.port()));
    QVERIFY(logIn(desk, u"张三"_s, u"zs"_s));
    QVERIFY(waitForCopy(server));
    QCOMPARE(modeOf(QDir(server.runDirectory()).filePath(u"server/DB_BAK/2017年9月1日.mdb"_s)), 0600);
}

QTEST_GUILESS_MAIN(TestSecretFiles)
#include "tst_secretfiles.moc"
