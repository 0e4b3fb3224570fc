#include "copyjob.h"
#include "copystatus.h"
#include "databasecheck.h"
#include "newdatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// One run of the day's copy on files: what is named a copy has passed its check, what fails never
// takes a good copy's place, and the second place and the pruning follow the copy at home.
class TestCopyJob final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void madeCheckedAndNamed();
    void failedCheckKeepsTheGoodCopy_data();
    void failedCheckKeepsTheGoodCopy();
    void secondPlace_data();
    void secondPlace();
    void secondPlaceFullOrReadOnly_data();
    void secondPlaceFullOrReadOnly();
    void catchUpAndPrune();
    void noRuleDeletesNothing();
    void damagedCopiesStandForNothing();
    void statusText_data();
    void statusText();

private:
    QString serverFolder() const { return m_run->filePath(u"server"_s); }
    QString folder() const { return m_run->filePath(u"server/DB_BAK"_s); }
    CopyPlaces places(const QString &second = {}) const;

    std::unique_ptr<QTemporaryDir> m_run;
    std::unique_ptr<QTemporaryDir> m_second;
};

namespace {

const QDate Today(2026, 12, 14);
const QString TodaysCopy = u"2026年12月14日.mdb"_s;

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

bool truncateToHalf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadWrite) && f.resize(f.size() / 2);
}

} // namespace

void TestCopyJob::init()
{
    m_run = std::make_unique<QTemporaryDir>();
    m_second = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_run->path()).mkpath(u"server"_s));
    QVERIFY(QFile::copy(QStringLiteral(TAVRELO_RESOURCES "/server_setup.ini"), serverFolder() + u"/server_setup.ini"_s));
    const NewDatabaseResult created = createDatabase(m_run->path());
    QVERIFY2(created.created, qPrintable(created.message));
}

CopyPlaces TestCopyJob::places(const QString &second) const
{
    return {serverFolder() + u"/school.mdb"_s, serverFolder(), folder(), second, {}};
}

// The folder for copies is made when missing; what ends up there is a sound database under the
// day's name, and what a stopped copy left is cleared away.
void TestCopyJob::madeCheckedAndNamed()
{
    const CopyRun run = runDailyCopy(places(), Today, true, KeepRule{});
    QVERIFY2(run.made, qPrintable(run.problem));
    QCOMPARE(run.name, TodaysCopy);
    QCOMPARE(filesIn(folder()), QStringList{TodaysCopy});
    QCOMPARE(databaseFileProblem(folder() + u'/' + TodaysCopy), QString());
    QCOMPARE(run.size, QFileInfo(folder() + u'/' + TodaysCopy).size());
    QCOMPARE(QFileInfo(folder()).permissions(), QFileInfo(serverFolder()).permissions());
    QCOMPARE(run.second, CopyRun::Second::NotNamed);

    const QString stopped = folder() + u"/2026年12月15日.mdb.part"_s;
    QVERIFY(QFile::copy(serverFolder() + u"/school.mdb"_s, stopped) && truncateToHalf(stopped));
    QVERIFY(runDailyCopy(places(), Today.addDays(1), true, KeepRule{}).made);
    QCOMPARE(filesIn(folder()), (QStringList{TodaysCopy, u"2026年12月15日.mdb"_s}));
}

void TestCopyJob::failedCheckKeepsTheGoodCopy_data()
{
    QTest::addColumn<int>("damage");
    QTest::newRow("cut in half") << 0;
    QTest::newRow("a page overwritten") << 1;
    QTest::newRow("gone before the check") << 2;
}

// A copy damaged between writing and naming (a failing disk, a full one) is caught by the check:
// the earlier copy of the day stays as it was, and nothing half-made is left.
void TestCopyJob::failedCheckKeepsTheGoodCopy()
{
    QFETCH(int, damage);
    CopyRun first = runDailyCopy(places(), Today, true, KeepRule{});
    QVERIFY(first.made);
    QFile good(folder() + u'/' + TodaysCopy);
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    good.close();

    CopyPlaces damaging = places();
    damaging.beforeCheck = [damage](const QString &file) {
        if (damage == 0) {
            truncateToHalf(file);
        } else if (damage == 1) {
            QFile f(file);
            if (f.open(QIODevice::ReadWrite) && f.seek(4096))
                f.write(QByteArray(4096, '\x5a'));
        } else {
            QFile::remove(file);
        }
    };
    const CopyRun second = runDailyCopy(damaging, Today, true, KeepRule{});
    QVERIFY(!second.made);
    QVERIFY2(!second.problem.isEmpty(), qPrintable(second.problem));
    QCOMPARE(filesIn(folder()), QStringList{TodaysCopy});
    QVERIFY(good.open(QIODevice::ReadOnly));
    QCOMPARE(good.readAll(), before);
}

void TestCopyJob::secondPlace_data()
{
    QTest::addColumn<QString>("place"); // below the second temporary folder; "-" for that folder itself
    QTest::addColumn<bool>("fileThere"); // a file stands where the folder should be
    QTest::addColumn<bool>("goneMidway"); // the drive is pulled while the copy is written
    QTest::addColumn<bool>("put");
    QTest::newRow("there") << u"-"_s << false << false << true;
    QTest::newRow("not plugged in") << u"usb/备份"_s << false << false << false;
    QTest::newRow("a file in the way") << u"备份"_s << true << false << false;
    QTest::newRow("gone mid-copy") << u"-"_s << false << true << false;
    QTest::newRow("a relative path") << u"relative:备份"_s << false << false << false;
    QTest::newRow("the folder of the copies itself") << u"home"_s << false << false << false;
}

// Whatever becomes of the second place, the copy at home is made; the second place gets a checked
// copy under the day's name or nothing at all, and a missing folder there is never made.
void TestCopyJob::secondPlace()
{
    QFETCH(QString, place);
    QFETCH(bool, fileThere);
    QFETCH(bool, goneMidway);
    QFETCH(bool, put);
    QString second = place == u"-"_s ? m_second->path() : m_second->filePath(place);
    if (place.startsWith(u"relative:"_s))
        second = place.mid(9);
    else if (place == u"home"_s)
        second = folder();
    if (fileThere) {
        QFile file(second);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    CopyPlaces where = places(second);
    if (goneMidway) {
        where.beforeCheck = [second](const QString &file) {
            if (file.startsWith(second))
                QDir(second).removeRecursively();
        };
    }
    const CopyRun run = runDailyCopy(where, Today, true, KeepRule{});
    QVERIFY2(run.made, qPrintable(run.problem));
    QCOMPARE(filesIn(folder()), QStringList{TodaysCopy});
    QCOMPARE(run.second, put ? CopyRun::Second::Put : CopyRun::Second::Missed);
    QCOMPARE(run.secondProblem.isEmpty(), put);
    if (put) {
        QCOMPARE(filesIn(second), QStringList{TodaysCopy});
        QCOMPARE(databaseFileProblem(second + u'/' + TodaysCopy), QString());
    } else if (second != folder()) {
        QCOMPARE(QFileInfo(second).isDir() ? filesIn(second) : QStringList(), QStringList());
    }
}

void TestCopyJob::secondPlaceFullOrReadOnly_data()
{
    QTest::addColumn<QString>("options"); // of a small file system mounted as the second place
    QTest::newRow("full") << u"size=8k"_s;
    QTest::newRow("read-only") << u"ro,size=1m"_s;
}

// A drive that is full, or mounted read-only: the copy at home is made, nothing half-written is
// named a copy there.
void TestCopyJob::secondPlaceFullOrReadOnly()
{
    QFETCH(QString, options);
    const QString second = m_second->path();
    QProcess mount;
    mount.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, options, u"tavrelo-test"_s, second});
    if (!mount.waitForFinished() || mount.exitCode() != 0)
        QSKIP("needs root and a system that lets it mount a small file system");
    const auto unmount = qScopeGuard([&second] { QProcess::execute(u"umount"_s, {second}); });
    const CopyRun run = runDailyCopy(places(second), Today, true, KeepRule{});
    QVERIFY2(run.made, qPrintable(run.problem));
    QCOMPARE(run.second, CopyRun::Second::Missed);
    QVERIFY2(!run.secondProblem.isEmpty(), qPrintable(run.secondProblem));
    QCOMPARE(filesIn(second), QStringList());
}

// Today's copy made earlier reaches a second place that was out of reach then; the old copies go
// in both places, and only names that are copies' are looked at.
void TestCopyJob::catchUpAndPrune()
{
    QVERIFY(runDailyCopy(places(), Today, true, std::nullopt).made);
    const QStringList old{u"2026年10月1日.mdb"_s, u"2026年10月2日.mdb"_s, u"2026年10月3日.mdb"_s};
    const QStringList others{u"2026年10月02日.mdb"_s, u"留底.mdb"_s};
    for (const QString &where : {folder(), m_second->path()}) {
        for (const QString &name : old + others)
            QVERIFY(QFile::copy(serverFolder() + u"/school.mdb"_s, where + u'/' + name));
    }
    const CopyRun run = runDailyCopy(places(m_second->path()), Today, false, KeepRule{1, 0});
    QVERIFY2(run.made, qPrintable(run.problem));
    QCOMPARE(run.second, CopyRun::Second::Put);
    QStringList expected = others + QStringList{u"2026年10月1日.mdb"_s, TodaysCopy};
    expected.sort();
    QCOMPARE(filesIn(folder()), expected);
    QCOMPARE(filesIn(m_second->path()), expected);
    QCOMPARE(run.pruned.size(), 2);
    QCOMPARE(run.prunedThere.size(), 2);
}

void TestCopyJob::noRuleDeletesNothing()
{
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(QFile::copy(serverFolder() + u"/school.mdb"_s, folder() + u"/2020年1月2日.mdb"_s));
    const CopyRun run = runDailyCopy(places(), Today, true, std::nullopt);
    QVERIFY(run.made);
    QCOMPARE(filesIn(folder()).size(), 2);
    QVERIFY(run.pruned.isEmpty());
}

// A damaged copy neither stands for its month when old copies go, nor counts as the last good one
// the server reports at start.
void TestCopyJob::damagedCopiesStandForNothing()
{
    QVERIFY(runDailyCopy(places(), Today, true, std::nullopt).made);
    for (const QString &name : {u"2026年7月1日.mdb"_s, u"2026年7月5日.mdb"_s, u"2026年12月20日.mdb"_s})
        QVERIFY(QFile::copy(serverFolder() + u"/school.mdb"_s, folder() + u'/' + name));
    QVERIFY(truncateToHalf(folder() + u"/2026年7月1日.mdb"_s));
    QVERIFY(truncateToHalf(folder() + u"/2026年12月20日.mdb"_s));
    const CopyRun survey = surveyCopies(places());
    QCOMPARE(survey.name, TodaysCopy);

    const CopyRun run = runDailyCopy(places(), Today, false, KeepRule{1, 0});
    QCOMPARE(run.pruned, QStringList{u"2026年7月1日.mdb"_s});
    QCOMPARE(filesIn(folder()), (QStringList{u"2026年12月14日.mdb"_s, u"2026年12月20日.mdb"_s, u"2026年7月5日.mdb"_s}));
}

void TestCopyJob::statusText_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("has");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("text");
    const QString good = u"备份情况：最近一次完好的备份 2026年12月14日.mdb（24 KB）"_s;
    QTest::newRow("no second place") << QString() << false << QString() << good + u"。"_s;
    QTest::newRow("there") << u"/media/usb/备份"_s << true << QString() << good + u"，已另存到 /media/usb/备份。"_s;
    QTest::newRow("not tried yet") << u"/media/usb/备份"_s << false << QString()
                                   << good + u"，另存位置 /media/usb/备份 还没有这份备份。"_s;
    QTest::newRow("missed") << u"/media/usb/备份"_s << false << u"找不到文件夹 /media/usb/备份"_s
                            << good + u"，未能另存到 /media/usb/备份：找不到文件夹 /media/usb/备份。"_s;
}

void TestCopyJob::statusText()
{
    QFETCH(QString, second);
    QFETCH(bool, has);
    QFETCH(QString, problem);
    QFETCH(QString, text);
    CopyState state{true, TodaysCopy, 24 * 1024, second, has, problem, {}};
    QCOMPARE(copyStatusText(state), text);
    state.known = false;
    QCOMPARE(copyStatusText(state), u"备份情况：正在查看已有的备份。"_s);
}

QTEST_GUILESS_MAIN(TestCopyJob)
#include "tst_copyjob.moc"
