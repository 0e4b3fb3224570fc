#include "serversettings.h"
#include "settingsdocument.h"
#include "systemrun.h"
#include "testclient.h"
#include "timetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The day's copy through the server program: the folders a new run directory gets, a copy made,
// checked, put at a second place and the old ones pruned, what the terminal is told, and the list
// an administrator chooses a copy to restore from.
class TestDailyCopies final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newRunDirectoryHasTheFolders();
    void lifecycle();
    void secondPlaceOutOfReach();
};

namespace {

const QDateTime Now(QDate(2026, 12, 14), QTime(7, 40));

QString copyName(QDate day)
{
    return timetext::dateText(day) + u".mdb"_s;
}

QStringList copiesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList({u"*.mdb"_s}, QDir::Files, QDir::Name);
    names.sort();
    return names;
}

bool setClock(SystemRun &run, const QDateTime &now)
{
    QFile clock(run.filePath(u"clock.txt"_s));
    if (!clock.open(QIODevice::WriteOnly) || clock.write(now.toString(Qt::ISODate).toLatin1()) < 0)
        return false;
    run.setServerEnvironment(u"TAVRELO_CLOCK_FILE"_s, clock.fileName());
    return true;
}

// A desk connects; the day's copy starts then, and is done once the terminal hears of it.
bool deskComesAndCopyIsTold(SystemRun &run, quint16 port, const QString &told)
{
    TestClient desk;
    if (!desk.connectTo(port))
        return false;
    return QTest::qWaitFor([&] { return QString::fromUtf8(run.serverOutput()).contains(told); }, 20000);
}

QString listCopies(const SystemRun &run)
{
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(run.filePath(u"bin/server"_s), {u"--headless"_s, u"--list-copies"_s});
    if (!server.waitForFinished(20000)) {
        server.kill();
        server.waitForFinished();
        return {};
    }
    return QString::fromUtf8(server.readAll());
}

} // namespace

// `--create-database` makes log/ and DB_BAK/ with the server folder's mode.
void TestDailyCopies::newRunDirectoryHasTheFolders()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    const QFileInfo server(run.filePath(u"server"_s));
    for (const QString &folder : {u"server/log"_s, u"server/DB_BAK"_s}) {
        const QFileInfo made(run.filePath(folder));
        QVERIFY2(made.isDir() && !made.isSymLink(), qPrintable(folder));
        QCOMPARE(made.permissions(), server.permissions());
        QCOMPARE(made.ownerId(), server.ownerId());
    }
}

// A copy for each of the last 70 days and two in September at both places: the day's copy is
// made, checked and put at the second place; of the days before the last 60 only each month's
// first stays; a file that is not named like a copy stays whatever its age.
void TestDailyCopies::lifecycle()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QTemporaryDir second;
    QVERIFY(writeSetting(run.filePath(u"server/server_setup.ini"_s), u"@1/备份/另存到"_s, second.path()));
    QVERIFY(setClock(run, Now));
    const QDate today = Now.date();
    QList<QDate> old{QDate(2026, 9, 5), QDate(2026, 9, 20)};
    for (int back = 1; back <= 70; ++back)
        old.append(today.addDays(-back));
    for (const QString &folder : {run.filePath(u"server/DB_BAK"_s), second.path()}) {
        for (const QDate &day : old)
            QVERIFY(QFile::copy(run.databasePath(), folder + u'/' + copyName(day)));
        QVERIFY(QFile::copy(run.databasePath(), folder + u"/学期末留底.mdb"_s));
    }
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    QVERIFY(deskComesAndCopyIsTold(run, port, u"最近一次完好的备份 %1"_s.arg(copyName(today))));
    QVERIFY2(QString::fromUtf8(run.serverOutput()).contains(u"已另存到 %1"_s.arg(second.path())),
             run.serverOutput().constData());

    QStringList kept{copyName(today), copyName(QDate(2026, 10, 5)), copyName(QDate(2026, 9, 5)), u"学期末留底.mdb"_s};
    for (int back = 1; back < 60; ++back)
        kept.append(copyName(today.addDays(-back)));
    kept.sort();
    QCOMPARE(copiesIn(run.filePath(u"server/DB_BAK"_s)), kept);
    QCOMPARE(copiesIn(second.path()), kept);
    QVERIFY(QDir(second.path()).entryList({u"*.part"_s}, QDir::Files).isEmpty());
    QCOMPARE(run.logLines().filter(u"中的旧备份："_s).size(), 2); // one line for each place

    const QString listed = listCopies(run);
    QVERIFY2(listed.count(u"%1  "_s.arg(copyName(today))) == 2 && !listed.contains(u"不可用"_s), qPrintable(listed));
    QVERIFY2(listed.count(u"检查通过"_s) == 2 * (kept.size() - 1), qPrintable(listed));
}

// A second place that is not there: the copy is made at home, the terminal and the log say so once,
// and an hour later the place, back again, catches up.
void TestDailyCopies::secondPlaceOutOfReach()
{
    SystemRun run;
    QVERIFY2(run.setupError().isEmpty(), qPrintable(run.setupError()));
    QTemporaryDir drive;
    const QString place = drive.filePath(u"备份"_s);
    QVERIFY(writeSetting(run.filePath(u"server/server_setup.ini"_s), u"@1/备份/另存到"_s, place));
    QVERIFY(setClock(run, Now));
    const quint16 port = run.startServer();
    QVERIFY(port != 0);
    QVERIFY(deskComesAndCopyIsTold(run, port, u"未能另存到 %1"_s.arg(place)));
    QCOMPARE(copiesIn(run.filePath(u"server/DB_BAK"_s)), QStringList{copyName(Now.date())});
    QVERIFY(!QFileInfo::exists(place)); // a mount point left empty is never filled
    for (int desk = 0; desk < 3; ++desk)
        QVERIFY(TestClient().connectTo(port));
    QCOMPARE(run.logLines().filter(u"◆数据库备份未能另存到"_s).size(), 1);

    QVERIFY(QDir().mkpath(place));
    QVERIFY(setClock(run, Now.addSecs(3601)));
    QVERIFY(deskComesAndCopyIsTold(run, port, u"已另存到 %1"_s.arg(place)));
    QCOMPARE(copiesIn(place), QStringList{copyName(Now.date())});
}

QTEST_GUILESS_MAIN(TestDailyCopies)
#include "tst_dailycopies.moc"
