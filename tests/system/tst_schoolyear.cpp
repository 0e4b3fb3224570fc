#include "gbk.h"
#include "protocol.h"
#include "semester.h"
#include "serversettings.h"
#include "settingsdocument.h"
#include "sqlitefile.h"
#include "systemrequests.h"
#include "systemrun.h"
#include "testclient.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString InitRequest = u"初始化本系统@@系统设置表@@pelox@@select * from 系统设置表 where 密码='pelox'"_s;
const QStringList Desks{u"张老师"_s, u"李老师"_s};
const QString StaffWithoutPost = u"赵老师"_s;

QString dateText(const QDate &date)
{
    return u"%1年%2月%3日"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

// The initialization accepted: the password's echo, the setup line, and where the copies stand.
bool setupOpened(TestClient &initializer)
{
    const QStringList replies = initializer.takeTexts(3);
    return replies.value(1).endsWith(proto::reply::SetupConnected) &&
           replies.value(2).startsWith(proto::reply::BackupStatus);
}

QString monthText(const QDate &date)
{
    return u"%1年%2月"_s.arg(date.year()).arg(date.month());
}

// The weeks of lessons: staff record awards on these days only.
bool isSchoolDay(const QDate &date)
{
    const bool weekday = date.dayOfWeek() <= 5;
    const bool autumn = date >= QDate(2024, 9, 2) && date <= QDate(2025, 1, 17);
    const bool spring = date >= QDate(2025, 3, 3) && date <= QDate(2025, 7, 11);
    return weekday && (autumn || spring);
}

struct Award
{
    QString author;
    QString name;
    QString amount;
    QString semester;
};

} // namespace

// The real server program taken through a school year, late August to the next August, on a
// clock the test sets: desks work on the days they would, and afterwards every month has its
// log, every day used has its copy, and nothing a desk saw stored is missing.
class TestSchoolYear final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aSchoolYear();

private:
    void setNow(const QDateTime &now);
    // Connects at `now`, checks the greeting's semester code, and leaves. The day counts as used.
    void greetAt(const QDateTime &now);
    // The initializer opens the setup in the holidays: logged, so the month has its log.
    void officeVisit(const QDate &date);
    void enterRoster(const QDate &date, const QString &code);
    void logDesksIn(const QDate &date, const QString &code);
    void deskDay(const QDate &date, const QString &code);
    void checkLogs();
    void checkCopies();

    std::unique_ptr<SystemRun> m_run;
    QString m_clockFile;
    quint16 m_port = 0;
    QMap<QString, std::shared_ptr<TestClient>> m_desks;
    QString m_desksSemester;
    QMap<qint64, Award> m_awards;    // what the desks were shown as stored, by id
    QMap<QDate, qsizetype> m_atCopy; // awards stored when each day's copy was made
    QSet<QString> m_monthsWithWork;  // months whose log must hold execute lines
};

void TestSchoolYear::init()
{
    m_run = std::make_unique<SystemRun>();
    QVERIFY2(m_run->setupError().isEmpty(), qPrintable(m_run->setupError()));
    // The semester follows the date.
    QVERIFY(ServerSettings(m_run->filePath(u"server/server_setup.ini"_s)).setManualSemester(QString()));
    // Every copy of the year stays, to be checked at the end.
    QVERIFY(writeSetting(m_run->filePath(u"server/server_setup.ini"_s), u"@1/备份/保留天数"_s, u"0"_s));
    m_clockFile = m_run->filePath(u"clock"_s);
}

void TestSchoolYear::cleanup()
{
    m_desks.clear();
    m_run.reset();
}

void TestSchoolYear::setNow(const QDateTime &now)
{
    // Replaced in one step: the server reads it at any moment.
    QSaveFile file(m_clockFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(now.toString(Qt::ISODate).toLatin1()) > 0);
    QVERIFY(file.commit());
}

void TestSchoolYear::greetAt(const QDateTime &now)
{
    setNow(now);
    TestClient gate;
    QVERIFY(gate.connectTo(m_port));
    QCOMPARE(gate.greeting(), proto::reply::Greeting + semester::codeOf(now.date()));
    // Answered once the worker has reached the connection and started the day's copy.
    QVERIFY(!gate.ask(sysreq::workCategories()).isEmpty());
    if (m_atCopy.contains(now.date()))
        return;
    // The copy is made beside the desks' work: nothing is written until the server says it is made.
    m_atCopy.insert(now.date(), m_awards.size());
    const QByteArray made = u"最近一次完好的备份 %1.mdb"_s.arg(dateText(now.date())).toUtf8();
    QVERIFY(QTest::qWaitFor([&] { return m_run->serverOutput().contains(made); }, 20000));
}

void TestSchoolYear::officeVisit(const QDate &date)
{
    greetAt(QDateTime(date, QTime(10, 0)));
    TestClient initializer;
    QVERIFY(initializer.connectTo(m_port));
    initializer.send(InitRequest);
    QVERIFY(setupOpened(initializer));
}

void TestSchoolYear::enterRoster(const QDate &date, const QString &code)
{
    setNow(QDateTime(date, QTime(7, 30)));
    TestClient initializer;
    QVERIFY(initializer.connectTo(m_port));
    initializer.send(InitRequest);
    QVERIFY(setupOpened(initializer));
    // The new semester has no roster yet: a desk is told that no name lacks a post, not left waiting.
    QCOMPARE(initializer.ask(sysreq::noPostNames(code)), proto::reply::NoPostNames);
    for (const QString &desk : Desks) {
        initializer.send(
            u"插入姓名@@教师名单表@@%1@@pw@@@@insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('%1','教导处主任','语文组','无','%2','王丽华','无','pw')@@%2"_s
                .arg(desk, code));
    }
    initializer.send(
        u"插入姓名@@教师名单表@@%1@@pw@@@@insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('%1','非职务教师','语文组','无','%2','王丽华','无','pw')@@%2"_s
            .arg(StaffWithoutPost, code));
    QCOMPARE(initializer.ask(sysreq::noPostNames(code)), proto::reply::NoPostNames + StaffWithoutPost + u"##"_s);
    // Entered twice by mistake: refused, so every desk has one row in the semester.
    QCOMPARE(
        initializer.ask(
            u"插入姓名@@教师名单表@@%1@@pw@@@@insert into 教师名单表(姓名,职务,学科组,兼任,年度,录入者,权限,密码)values('%1','教导处主任','语文组','无','%2','王丽华','无','pw')@@%2"_s
                .arg(Desks.first(), code)),
        proto::reply::Duplicate);
}

void TestSchoolYear::logDesksIn(const QDate &date, const QString &code)
{
    setNow(QDateTime(date, QTime(7, 55)));
    m_desks.clear();
    for (const QString &desk : Desks) {
        auto client = std::make_shared<TestClient>();
        QVERIFY(client->connectTo(m_port));
        if (!m_desksSemester.isEmpty() && m_desksSemester != code) // last semester's row no longer logs in
            QCOMPARE(client->ask(sysreq::login(desk, u"pw"_s, m_desksSemester)), proto::reply::LoginFailure);
        QCOMPARE(client->ask(sysreq::login(desk, u"pw"_s, code)), u"教导处主任"_s + proto::reply::LoginSuccess);
        m_desks.insert(desk, client);
    }
    m_desksSemester = code;
}

void TestSchoolYear::deskDay(const QDate &date, const QString &code)
{
    int minute = 0;
    for (const QString &desk : Desks) {
        const std::shared_ptr<TestClient> held = m_desks.value(desk);
        QVERIFY2(held, qPrintable(u"%1 is not logged in"_s.arg(desk)));
        TestClient &client = *held;
        setNow(QDateTime(date, QTime(9, minute++)));
        client.send(sysreq::insertAward(desk, u"%1%2"_s.arg(dateText(date), desk), code));
        const QList<QStringList> rows = sysreq::awardRows(client.ask(sysreq::readAwards(code)));
        QVERIFY(!rows.isEmpty());
        const QStringList newest = rows.last();
        m_awards.insert(newest[0].toLongLong(), {desk, newest[3], newest[5], code});

        qint64 oldestOwn = 0;
        for (const QStringList &row : rows) {
            if (row[7] == desk) {
                oldestOwn = row[0].toLongLong();
                break;
            }
        }
        if (date.dayOfWeek() == 3 && oldestOwn != newest[0].toLongLong()) { // Wednesdays: one struck off
            client.send(sysreq::deleteAward(desk, oldestOwn));
            m_awards.remove(oldestOwn);
        }
        if (date.dayOfWeek() == 5) { // Fridays: the day's award raised
            const Award raised{desk, newest[3] + u"（复核）"_s, u"80"_s, code};
            client.send(sysreq::modifyAward(desk, newest[0].toLongLong(), raised.name, raised.amount, code));
            m_awards[newest[0].toLongLong()] = raised;
        }
        // What the desk is shown now is what it relies on.
        QList<QStringList> expected;
        for (auto it = m_awards.cbegin(); it != m_awards.cend(); ++it) {
            if (it->semester == code)
                expected.append({QString::number(it.key()), it->author, u"教导处主任"_s, it->name, u"校级一等奖"_s,
                                 it->amount, code, it->author});
        }
        QCOMPARE(sysreq::awardRows(client.ask(sysreq::readAwards(code))), expected);
    }
    m_monthsWithWork.insert(monthText(date));
}

void TestSchoolYear::aSchoolYear()
{
    setNow(QDateTime(QDate(2024, 8, 26), QTime(7, 0)));
    m_run->setServerEnvironment(u"TAVRELO_CLOCK_FILE"_s, m_clockFile);
    m_port = m_run->startServer();
    QVERIFY2(m_port != 0, qPrintable(m_run->setupError()));

    // The semester code turns at the first moments of 1 September and 1 March.
    const QList<QDateTime> turns{
        QDateTime(QDate(2024, 8, 31), QTime(23, 59, 59)), QDateTime(QDate(2024, 9, 1), QTime(0, 0)),
        QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59)), QDateTime(QDate(2025, 3, 1), QTime(0, 0))};
    qint64 firstWeekKiB = 0;
    for (QDate date(2024, 8, 26); date <= QDate(2025, 8, 29); date = date.addDays(1)) {
        for (const QDateTime &turn : turns) {
            if (turn.date() == date)
                greetAt(turn);
        }
        const QString code = semester::codeOf(date);
        if (date == QDate(2024, 8, 27) || date == QDate(2025, 2, 24) || date == QDate(2025, 8, 25))
            officeVisit(date);
        if (!isSchoolDay(date))
            continue;
        greetAt(QDateTime(date, QTime(7, 0)));
        if (code != m_desksSemester)
            enterRoster(date, code);
        if (date.dayOfWeek() == 1 || code != m_desksSemester)
            logDesksIn(date, code);
        if (QTest::currentTestFailed())
            return;
        deskDay(date, code);
        if (QTest::currentTestFailed())
            return;
        if (date == QDate(2024, 9, 6))
            firstWeekKiB = m_run->serverResidentKib();
    }
    m_desks.clear();
    const qint64 endKiB = m_run->serverResidentKib();
    qInfo("server memory: %lld KiB after the first week, %lld KiB at the end of the year", firstWeekKiB, endKiB);
    QVERIFY(firstWeekKiB > 0);
    if (SystemRun::measuresMemory())
        QVERIFY2(endKiB <= firstWeekKiB * 5 / 4 + 8 * 1024, "the server grew over the year");
    QVERIFY(m_run->stopServer());

    // Nothing a desk was shown as stored is missing, and nothing else is there.
    QList<QStringList> stored;
    for (auto it = m_awards.cbegin(); it != m_awards.cend(); ++it)
        stored.append({QString::number(it.key()), it->name, it->amount, it->semester, it->author});
    QCOMPARE(m_run->rows(u"select id,奖励名称,对应奖金,年度,录入者 from 绩效考核表 order by id"_s), stored);
    checkLogs();
    checkCopies();
}

// One file per month the server ran in, each holding that month's lines only.
void TestSchoolYear::checkLogs()
{
    const QDir folder(m_run->filePath(u"server/log"_s));
    QStringList expectedFiles;
    for (QDate month(2024, 8, 1); month <= QDate(2025, 8, 1); month = month.addMonths(1))
        expectedFiles.append(monthText(month) + u".log"_s);
    QStringList files = folder.entryList(QDir::Files);
    QCOMPARE(QSet<QString>(files.begin(), files.end()), QSet<QString>(expectedFiles.begin(), expectedFiles.end()));
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<QString> text = gbk::decode(file.readAll());
        QVERIFY2(text, qPrintable(name));
        const QStringList lines = text->split(u"\r\n"_s, Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty(), qPrintable(name));
        const QString month = name.chopped(4);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(month) && line[month.size()].isDigit(), qPrintable(name + u": "_s + line));
        if (m_monthsWithWork.contains(month))
            QVERIFY2(text->contains(u" ◆执行：insert into 绩效考核表"_s), qPrintable(name));
        if (name == expectedFiles.first())
            QVERIFY(lines.first().endsWith(u" ◆服务器启动"_s));
        if (name == expectedFiles.last())
            QVERIFY(lines.last().endsWith(u" ◆服务器退出"_s));
    }
}

// One copy for every day the server was used, taken before that day's work, each a whole database.
void TestSchoolYear::checkCopies()
{
    const QDir folder(m_run->filePath(u"server/DB_BAK"_s));
    QStringList expected;
    for (auto it = m_atCopy.cbegin(); it != m_atCopy.cend(); ++it)
        expected.append(dateText(it.key()) + u".mdb"_s);
    QStringList files = folder.entryList(QDir::Files);
    const QSet<QString> made(files.begin(), files.end());
    const QSet<QString> due(expected.begin(), expected.end());
    QVERIFY2(made == due, qPrintable(u"missing: "_s + QStringList((due - made).values()).join(u' ') + u" extra: "_s +
                                     QStringList((made - due).values()).join(u' ')));
    for (auto it = m_atCopy.cbegin(); it != m_atCopy.cend(); ++it) {
        const QString copy = folder.filePath(dateText(it.key()) + u".mdb"_s);
        const auto check = sqlitefile::select(copy, u"pragma integrity_check"_s, {}, sqlitefile::Access::ReadOnly);
        QCOMPARE(check, std::optional(QList<QStringList>{{u"ok"_s}}));
        const auto count =
            sqlitefile::select(copy, u"select count(*) from 绩效考核表"_s, {}, sqlitefile::Access::ReadOnly);
        QCOMPARE(count, std::optional(QList<QStringList>{{QString::number(it.value())}}));
    }
}

QTEST_GUILESS_MAIN(TestSchoolYear)
#include "tst_schoolyear.moc"
