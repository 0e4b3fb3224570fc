#include "refusallog.h"
#include "serverfixture.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

constexpr int Flood = 40;

qsizetype linesWith(const QStringList &lines, const QString &text)
{
    return std::count_if(lines.cbegin(), lines.cend(), [&text](const QString &line) { return line.contains(text); });
}

// The refusals the summary lines say were left out.
qint64 toldLeftOut(const QStringList &lines)
{
    static const QRegularExpression count(u"另有 (\\d+) 条"_s);
    qint64 told = 0;
    for (const QString &line : lines)
        told += count.match(line).captured(1).toLongLong();
    return told;
}

} // namespace

// Anyone who connects can make the server refuse: the log keeps a few of those lines a minute
// per computer and counts the rest, while every write of a logged-in user keeps its line.
class TestRefusals final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusalLog_data();
    void refusalLog();
    void floodIsCountedNotLogged_data();
    void floodIsCountedNotLogged();
    void wrongInitializationPasswordsLogged();
};

void TestRefusals::refusalLog_data()
{
    QTest::addColumn<int>("computers");
    QTest::addColumn<int>("each"); // refusals from every computer, one computer after the other
    QTest::addColumn<int>("logged");
    QTest::addColumn<int>("summaries");

    constexpr int PerComputer = RefusalLog::LinesPerComputer;
    constexpr int InAll = RefusalLog::LinesInAll;
    constexpr int Tracked = RefusalLog::ComputersTracked;
    QTest::newRow("a few from one computer") << 1 << PerComputer << PerComputer << 0;
    QTest::newRow("a flood from one computer") << 1 << 1000 << PerComputer << 1;
    QTest::newRow("floods from ten computers") << 10 << 100 << InAll << 10;
    // Past the tracked computers, one line tells about all the others.
    QTest::newRow("one each from many computers") << 3 * Tracked << 1 << InAll << Tracked - InAll + 1;
}

void TestRefusals::refusalLog()
{
    QFETCH(int, computers);
    QFETCH(int, each);
    QFETCH(int, logged);
    QFETCH(int, summaries);
    QDateTime now(QDate(2017, 9, 1), QTime(8, 0));
    RefusalLog log([&now] { return now; });
    int admitted = 0;
    for (int computer = 0; computer < computers; ++computer) {
        const QString address = u"10.0.%1.%2"_s.arg(computer / 256).arg(computer % 256);
        for (int i = 0; i < each; ++i)
            admitted += log.admit(address) ? 1 : 0;
    }
    QCOMPARE(admitted, logged);
    now = now.addSecs(59);
    QCOMPARE(log.summaries(), QStringList()); // told when the minute is over, not before
    now = now.addSecs(1);
    const QStringList told = log.summaries();
    QCOMPARE(told.size(), summaries);
    QCOMPARE(toldLeftOut(told), qint64(computers) * each - logged);
    QCOMPARE(log.summaries(true), QStringList()); // told once
    // A new minute gives each computer its share again.
    QVERIFY(log.admit(u"10.0.0.0"_s));
}

void TestRefusals::floodIsCountedNotLogged_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("refusals");
    QTest::newRow("work categories of a 400-character table, no login")
        << u"读工作类别@@%1@@@@@@select * from 工作类别表"_s.arg(QString(400, u'表')) << Flood;
    QTest::newRow("award reads without a login") << awardReadRequest(u"张三"_s) << Flood;
    // The first five failures shut the address out; the logins after them are refused.
    QTest::newRow("wrong logins from an address shut out") << loginRequest(u"张三"_s, u"wrong"_s) << Flood - 5;
}

void TestRefusals::floodIsCountedNotLogged()
{
    QFETCH(QString, request);
    QFETCH(int, refusals);
    TestServer server;
    QVERIFY(startSchool(server));
    // Logged in before the flood: a flood of wrong logins shuts the whole address out.
    TestClient desk;
    QVERIFY(desk.connectTo(server.port()));
    QVERIFY(logIn(desk, u"张三"_s, u"zs"_s));
    TestClient flooder;
    QVERIFY(flooder.connectTo(server.port()));
    int refused = 0;
    for (int i = 0; i < Flood; ++i) {
        const QStringList replies = repliesTo(flooder, request);
        refused += replies.size() == 1 && replies.first().startsWith(u"操作被拒绝："_s) ? 1 : 0;
    }
    QCOMPARE(refused, refusals); // every refusal is still answered

    // The school's record keeps every write of a logged-in user, whatever came before.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(repliesTo(desk, insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s)), QStringList());

    QStringList lines = logLines(server);
    QCOMPARE(linesWith(lines, u" ◆拒绝："_s), RefusalLog::LinesPerComputer);
    QCOMPARE(linesWith(lines, u" ◆执行：insert into 绩效考核表"_s), 8);
    for (const QString &line : lines)
        QVERIFY2(line.size() < 160, qPrintable(line)); // what the client sent is cut short

    server.setNow(startTime().addSecs(61));
    QVERIFY(repliesTo(flooder, request).first().startsWith(u"操作被拒绝："_s));
    lines = logLines(server);
    QCOMPARE(linesWith(lines, u" ◆另有 %1 条来自 127.0.0.1 的拒绝或断开连接未记入日志"_s.arg(
                                  refusals - RefusalLog::LinesPerComputer)),
             1);
    QCOMPARE(linesWith(lines, u" ◆拒绝："_s), RefusalLog::LinesPerComputer + 1);
}

// Someone trying initialization passwords leaves a trace: a line for each, naming the computer,
// never what was typed.
void TestRefusals::wrongInitializationPasswordsLogged()
{
    TestServer server;
    QVERIFY(startSchool(server));
    TestClient guesser;
    QVERIFY(guesser.connectTo(server.port()));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(repliesTo(guesser, u"初始化本系统@@系统设置表@@Guess4Secret@@select * from 系统设置表 where 密码='Guess4Secret'"_s),
                 QStringList{u"系统设置连接失败！"_s});
    }
    const QStringList lines = logLines(server);
    QCOMPARE(linesWith(lines, u" ◆初始化密码错误，来自 127.0.0.1"_s), 3);
    QCOMPARE(linesWith(lines, u"Guess4Secret"_s), 0);
}

QTEST_GUILESS_MAIN(TestRefusals)
#include "tst_refusals.moc"
