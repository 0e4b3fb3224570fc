#include "settingsdocument.h"
#include "sqlitefile.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// `server --restore FILE`: a daily copy put back after the server was killed while writing, and
// the copies and moments it refuses.
class TestRestore final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedServerGetsExactlyTheCopy_data();
    void killedServerGetsExactlyTheCopy();
    void refusals_data();
    void refusals();
    void linksAreNotFollowed_data();
    void linksAreNotFollowed();
    void rootRestoresAsTheFolderOwner();
};

namespace {

const QString User = u"张三"_s;
const QString AwardNames = u"select 奖励名称 from 绩效考核表 order by id"_s;

QStringList numbered(const QString &stem, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(stem + QString::number(i));
    return names;
}

QStringList firstColumn(const QList<QStringList> &rows)
{
    QStringList values;
    for (const QStringList &row : rows)
        values.append(row.value(0));
    return values;
}

struct Ran
{
    int exitCode = -1;
    QString output;
};

// The account that owns server/ in the cases that need one besides root: unknown to the system.
constexpr uint Owner = 54321;

bool isRoot()
{
    return ::geteuid() == 0;
}

// Run as `user` when given (the test being root), else as the test runs.
Ran restore(const SystemRun &run, const QString &copy, int user = -1)
{
    QProcess server;
    if (user >= 0)
        runAs(server, uint(user));
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(run.filePath(u"bin/server"_s), {u"--headless"_s, u"--restore"_s, copy});
    if (!server.waitForFinished(20000) || server.exitStatus() != QProcess::NormalExit) {
        server.kill();
        server.waitForFinished();
        return {};
    }
    return {server.exitCode(), QString::fromUtf8(server.readAll())};
}

// The only daily copy in DB_BAK/, once the server has made it.
QString dailyCopy(const SystemRun &run)
{
    const QDir folder(run.filePath(u"server/DB_BAK"_s));
    const QStringList copies = folder.entryList({u"*.mdb"_s}, QDir::Files);
    return copies.size() == 1 ? folder.filePath(copies.first()) : QString();
}

QStringList replacedFolders(const SystemRun &run)
{
    return QDir(run.filePath(u"server/恢复前"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

void TestRestore::killedServerGetsExactlyTheCopy_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("leftBehind"); // a file the killed server leaves beside school.mdb
    QTest::newRow("write-ahead log") << u"wal"_s << u"school.mdb-wal"_s;
    QTest::newRow("rollback journal") << u"rollback"_s << QString();
}

// Awards written after the day's copy sit in the killed server's -wal. Restored from the copy,
// the database holds the copy's rows and nothing else, also once a server has opened it again;
// the replaced database and its -wal are kept in a dated folder.
void TestRestore::killedServerGetsExactlyTheCopy()
{
    QFETCH(QString, journal);
    QFETCH(QString, leftBehind);
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addStaff(User, u"zs"_s));
    QVERIFY(run.addAwards(User, numbered(u"备份前"_s, 5)));
    QVERIFY(writeSetting(run.filePath(u"server/server_setup.ini"_s), u"@1/数据库/日志方式"_s, journal));
    quint16 port = run.startServer();
    QVERIFY(port != 0);
    TestClient client;
    QVERIFY(client.connectTo(port));
    QCOMPARE(client.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    QTRY_VERIFY(!dailyCopy(run).isEmpty()); // the first connection of the day makes it
    const QString copy = dailyCopy(run);

    for (const QString &name : numbered(u"备份后"_s, 300))
        QVERIFY(client.send(sysreq::insertAward(User, name)));
    QVERIFY(QTest::qWaitFor([&run] { return run.logLines().filter(u"备份后"_s).size() > 5; }, 10000));
    QCOMPARE(::kill(static_cast<pid_t>(run.serverProcessId()), SIGKILL), 0);
    QTRY_VERIFY(run.serverProcessIds().isEmpty());
    if (!leftBehind.isEmpty())
        QVERIFY(QFile(run.filePath(u"server/"_s + leftBehind)).size() > 0);

    const std::optional<QList<QStringList>> copied = sqlitefile::select(copy, AwardNames, {}, sqlitefile::Access::ReadOnly);
    QVERIFY(copied);
    QCOMPARE(firstColumn(*copied), numbered(u"备份前"_s, 5));
    const Ran restored = restore(run, copy);
    QVERIFY2(restored.exitCode == 0, qPrintable(restored.output));
    QVERIFY2(restored.output.contains(u"已从"_s), qPrintable(restored.output));

    QCOMPARE(run.rows(AwardNames), *copied);
    QCOMPARE(run.rows(u"pragma integrity_check"_s), QList<QStringList>{{u"ok"_s}});
    const QStringList replaced = replacedFolders(run);
    QCOMPARE(replaced.size(), 1);
    const QDir aside(run.filePath(u"server/恢复前/"_s + replaced.first()));
    QVERIFY(aside.exists(u"school.mdb"_s));
    if (!leftBehind.isEmpty())
        QVERIFY(aside.exists(leftBehind));
    QVERIFY2(restored.output.contains(aside.path()), qPrintable(restored.output));

    port = run.startServer();
    QVERIFY(port != 0);
    TestClient after;
    QVERIFY(after.connectTo(port));
    QCOMPARE(after.ask(sysreq::login(User, u"zs"_s)), sysreq::loginSuccess());
    QCOMPARE(sysreq::awardNames(after.ask(sysreq::readAwards())), firstColumn(*copied));

    // Put back, the database set aside brings the commits of its own -wal with it.
    QVERIFY(run.stopServer());
    const Ran undone = restore(run, aside.filePath(u"school.mdb"_s));
    QVERIFY2(undone.exitCode == 0, qPrintable(undone.output));
    const QStringList names = firstColumn(run.rows(AwardNames));
    QVERIFY2(names.size() > 5 + 5 && names.contains(u"备份后0"_s), qPrintable(names.join(u' ')));
    QCOMPARE(run.rows(u"pragma integrity_check"_s), QList<QStringList>{{u"ok"_s}});
}

void TestRestore::refusals_data()
{
    QTest::addColumn<QString>("copy"); // what the administrator names
    QTest::addColumn<bool>("serverRuns");
    QTest::addColumn<QString>("says");
    QTest::newRow("a server uses the folder") << u"good"_s << true << u"服务器正在使用"_s;
    QTest::newRow("no such file") << u"missing"_s << false << u"找不到备份文件"_s;
    QTest::newRow("not a database") << u"text"_s << false << u"不是可用的数据库文件"_s;
    QTest::newRow("an empty database") << u"empty"_s << false << u"缺少表"_s;
    QTest::newRow("damaged") << u"damaged"_s << false << u"已损坏"_s;
    QTest::newRow("the database itself") << u"itself"_s << false << u"就是当前的数据库"_s;
}

// Nothing changes: the database keeps its rows and nothing is put aside.
void TestRestore::refusals()
{
    QFETCH(QString, copy);
    QFETCH(bool, serverRuns);
    QFETCH(QString, says);
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addAwards(User, numbered(u"现有"_s, 300)));
    const QList<QStringList> before = run.rows(AwardNames);

    const QString file = run.filePath(u"copy.mdb"_s);
    if (copy == u"good"_s) {
        QVERIFY(QFile::copy(run.databasePath(), file));
    } else if (copy == u"text"_s) {
        QVERIFY(writeFile(file, "这不是数据库\n"));
    } else if (copy == u"empty"_s) {
        QVERIFY(writeFile(file, {}));
    } else if (copy == u"damaged"_s) {
        // Every page past the first two overwritten: the header is fine, the tables are not.
        QFile database(run.databasePath());
        QVERIFY(database.open(QIODevice::ReadOnly));
        QByteArray bytes = database.readAll();
        QVERIFY(bytes.size() > 3 * 4096);
        bytes.replace(2 * 4096, bytes.size() - 2 * 4096, QByteArray(bytes.size() - 2 * 4096, '\x5a'));
        QVERIFY(writeFile(file, bytes));
    }
    const QString named = copy == u"itself"_s ? run.databasePath() : file;
    if (serverRuns)
        QVERIFY(run.startServer() != 0);

    const Ran refused = restore(run, named);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.output.contains(u"未恢复"_s) && refused.output.contains(says), qPrintable(refused.output));
    QCOMPARE(run.rows(AwardNames), before);
    QVERIFY(replacedFolders(run).isEmpty());
    QVERIFY(!QFile::exists(run.databasePath() + u".restoring"_s));
}

void TestRestore::linksAreNotFollowed_data()
{
    QTest::addColumn<QString>("planted"); // the name below server/ the folder's owner made a link
    QTest::addColumn<bool>("byRoot");     // the restore run by root, else by the owner
    for (const bool byRoot : {false, true}) {
        const char *who = byRoot ? "restored by root" : "restored by the owner";
        QTest::addRow("school.mdb.restoring to a file outside, %s", who) << u"school.mdb.restoring"_s << byRoot;
        QTest::addRow("恢复前 to a folder outside, %s", who) << u"恢复前"_s << byRoot;
    }
}

// What the account owning server/ planted leads nowhere: the file and the folder outside stay as
// they were, root's, and the restore says which link it refused.
void TestRestore::linksAreNotFollowed()
{
    QFETCH(QString, planted);
    QFETCH(bool, byRoot);
    if (byRoot && !isRoot())
        QSKIP("a restore by root needs the test to run as root");
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addAwards(User, numbered(u"现有"_s, 3)));
    const QList<QStringList> before = run.rows(AwardNames);
    const QString copy = run.filePath(u"copy.mdb"_s);
    QVERIFY(QFile::copy(run.databasePath(), copy));

    QTemporaryDir outside;
    QVERIFY(QFile::setPermissions(outside.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
    const QString victim = outside.filePath(u"passwd"_s);
    const QByteArray victimBytes = "root:x:0:0:root:/root:/bin/bash\n";
    QVERIFY(writeFile(victim, victimBytes));
    const QString link = run.filePath(u"server/"_s + planted);
    QVERIFY(QFile::link(planted == u"恢复前"_s ? outside.path() : victim, link));
    if (isRoot())
        QVERIFY(run.handTo(Owner));

    const Ran refused = restore(run, copy, isRoot() && !byRoot ? int(Owner) : -1);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.output.contains(u"未恢复"_s) && refused.output.contains(u"链接"_s), qPrintable(refused.output));
    QFile kept(victim);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), victimBytes);
    QCOMPARE(QFileInfo(victim).ownerId(), ::geteuid());
    QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"passwd"_s});
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(run.rows(AwardNames), before);
}

// Root restores a folder its service's account owns: the work is that account's, so everything
// made is the account's and a server running as it takes the folder over afterwards.
void TestRestore::rootRestoresAsTheFolderOwner()
{
    if (!isRoot())
        QSKIP("a restore by root needs the test to run as root");
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QVERIFY(run.addAwards(User, numbered(u"备份"_s, 2)));
    // Root's own copy, in a folder the account cannot enter.
    QTemporaryDir rootOnly;
    const QString copy = rootOnly.filePath(u"copy.mdb"_s);
    QVERIFY(QFile::copy(run.databasePath(), copy));
    QVERIFY(run.handTo(Owner));

    const Ran restored = restore(run, copy);
    QVERIFY2(restored.exitCode == 0, qPrintable(restored.output));
    QCOMPARE(QFileInfo(run.databasePath()).ownerId(), Owner);
    const QStringList replaced = replacedFolders(run);
    QCOMPARE(replaced.size(), 1);
    for (const QString &made : {u"server/恢复前"_s, u"server/恢复前/"_s + replaced.first(),
                                u"server/恢复前/"_s + replaced.first() + u"/school.mdb"_s})
        QCOMPARE(QFileInfo(run.filePath(made)).ownerId(), Owner);
    const QFileInfo lock(run.filePath(u"server/server.lock"_s));
    QVERIFY(!lock.exists() || lock.ownerId() == Owner);
    QVERIFY2(run.startServer() != 0, qPrintable(QString::fromUtf8(run.serverOutput())));
}

QTEST_GUILESS_MAIN(TestRestore)
#include "tst_restore.moc"
