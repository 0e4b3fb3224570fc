/*
 * Builds a ClientSession in a temporary directory and feeds raw GBK replies straight into its
 * ReplyRouter through messageReceived. Spies and lambdas record what it emits, and the session
 * state is read afterwards. Each test gets a fresh session from init(). One data-driven test maps
 * reply shapes to router signals. The others follow the greeting, a lost connection, login answers
 * and the no-post names list through the state they change.
 */
#include "awardsearch.h"
#include "clientsession.h"
#include "gbk.h"
#include "noticetext.h"
#include "protocol.h"
#include "replyrouter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The reply router and the session it routes for, without a window or a server: each reply reaches
// the page that owns it, in arrival order, and the greeting holds later replies for its waits.
class TestReplyRouter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void routes_data();
    void routes();
    void greetingHoldsLaterReplies();
    void lostConnection();
    void loginAnswers_data();
    void loginAnswers();
    void noPostNamesOfTheSemester();

private:
    QTemporaryDir m_dir;
    ShellTimings m_timings;
    std::unique_ptr<ClientSession> m_session;
};

void TestReplyRouter::init()
{
    // Both greeting waits are cut to 20 ms, so the replies held by a greeting come out well inside
    // QTRY's default timeout.
    m_timings.greetingFirst = 20;
    m_timings.greetingSecond = 20;
    m_session = std::make_unique<ClientSession>(m_dir.path(), m_timings);
}

void TestReplyRouter::cleanup()
{
    // Destroys the session before the next init() builds a new one, so each test starts from a new
    // session.
    m_session.reset();
}

void TestReplyRouter::routes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("signal"); // the router's signal that carries it, or "" for none
    QTest::newRow("work categories") << gbk::encode(u"主任AA教师AA"_s) << QByteArray(SIGNAL(workCategoriesArrived(QByteArray)));
    QTest::newRow("names") << gbk::encode(u"张三##李四##"_s) << QByteArray(SIGNAL(nameListArrived(QByteArray)));
    // AA inside a name does not make this a categories reply; the ## separators decide it is a
    // name list.
    QTest::newRow("names holding AA inside") << gbk::encode(u"AA张##"_s) << QByteArray(SIGNAL(nameListArrived(QByteArray)));
    QTest::newRow("roster") << gbk::encode(u"1◆◆张三◆◆"_s) << QByteArray(SIGNAL(rosterArrived(QByteArray)));
    QTest::newRow("awards") << gbk::encode(u"1$$张三$$"_s) << QByteArray(SIGNAL(awardsArrived(QByteArray)));
    QTest::newRow("amounts") << gbk::encode(u"1$一等奖$100$奖励金额$"_s) << QByteArray(SIGNAL(amountsArrived(QByteArray)));
    QTest::newRow("duplicate name") << gbk::encode(u"本学期姓名重复了！"_s) << QByteArray(SIGNAL(duplicateNameArrived()));
    QTest::newRow("refusal") << gbk::encode(u"操作被拒绝：不能这样"_s) << QByteArray(SIGNAL(refusalArrived(QString)));
    QTest::newRow("backup status") << gbk::encode(u"备份情况：最近一次完好的备份 2026年12月14日.mdb"_s)
                                   << QByteArray(SIGNAL(backupStatusArrived(QString)));
    // A no-post reply that names nobody still signals a change, because an empty list is an answer
    // too.
    QTest::newRow("no-post names") << gbk::encode(u"####非职务名单##李四##"_s) << QByteArray(SIGNAL(noPostNamesChanged()));
    QTest::newRow("no-post names: none") << gbk::encode(u"####非职务名单##"_s) << QByteArray(SIGNAL(noPostNamesChanged()));
    // These two replies must emit none of the nine watched signals.
    QTest::newRow("setup refused: nothing") << gbk::encode(u"系统设置连接失败！"_s) << QByteArray();
    QTest::newRow("unknown: nothing") << gbk::encode(u"什么"_s) << QByteArray();
}

void TestReplyRouter::routes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, signal);
    ReplyRouter &router = m_session->router();
    // Every signal a row can expect, with one spy each, so a reply that fires the wrong signal or
    // two signals fails the count check.
    const QList<QByteArray> all = {SIGNAL(workCategoriesArrived(QByteArray)), SIGNAL(nameListArrived(QByteArray)),
                                   SIGNAL(rosterArrived(QByteArray)),         SIGNAL(awardsArrived(QByteArray)),
                                   SIGNAL(amountsArrived(QByteArray)),        SIGNAL(duplicateNameArrived()),
                                   SIGNAL(refusalArrived(QString)),           SIGNAL(backupStatusArrived(QString)),
                                   SIGNAL(noPostNamesChanged())};
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const QByteArray &each : all)
        spies.push_back(std::make_unique<QSignalSpy>(&router, each.constData()));
    // The spies are read right after this call, so every reply here must be routed without
    // waiting.
    router.messageReceived(reply);
    for (qsizetype i = 0; i < all.size(); ++i)
        QCOMPARE(spies.at(i)->count(), all.at(i) == signal ? 1 : 0);
}

void TestReplyRouter::greetingHoldsLaterReplies()
{
    ReplyRouter &router = m_session->router();
    QStringList order;
    connect(&router, &ReplyRouter::semesterArrived, this, [&](const QString &code) { order << code; });
    connect(&router, &ReplyRouter::workCategoriesWanted, this, [&] { order << u"categories wanted"_s; });
    connect(&router, &ReplyRouter::nameListWanted, this, [&] { order << u"names wanted"_s; });
    connect(&router, &ReplyRouter::nameListArrived, this, [&] { order << u"names"_s; });
    connect(&m_session->search(), &AwardSearch::semestersRefilled, this, [&] { order << u"refilled"_s; });
    // The greeting sets the semester and asks for work categories at once; the names reply sent
    // right after it must wait.
    router.messageReceived(proto::greetingReply(u"2018B"));
    router.messageReceived(gbk::encode(u"张三##"_s));
    // Right after both messages only the greeting's own effects show, and the names reply has not
    // reached its signal yet.
    QCOMPARE(order, QStringList({u"2018B"_s, u"categories wanted"_s}));
    QCOMPARE(m_session->state().currentSemester, u"2018B"_s);
    // After the two 20 ms waits the greeting asks for names and refills the search's semesters,
    // and only then is the held names reply delivered.
    QTRY_COMPARE(order.size(), 5);
    QCOMPARE(order, QStringList({u"2018B"_s, u"categories wanted"_s, u"names wanted"_s, u"refilled"_s, u"names"_s}));
}

void TestReplyRouter::lostConnection()
{
    QSignalSpy status(m_session.get(), &ClientSession::connectionStatusChanged);
    // Set to 1 first so the compare shows that connectionLost() cleared it.
    m_session->state().connected = 1;
    m_session->router().connectionLost();
    QCOMPARE(m_session->state().connected, 0);
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toString(), u"服务器已经退出或是未连接！"_s);
}

void TestReplyRouter::loginAnswers_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("loggedIn");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<QString>("notice");
    QTest::newRow("success") << u"教导处主任用户登录_成功"_s << 1 << 1 << u"登录成功：张三（教导处主任）"_s;
    QTest::newRow("failure") << u"教导处主任用户登录_失败"_s << 0 << 0 << loginFailureNotice();
}

// The answer the user waits for is shown as a notice a teacher understands; a success opens the award page.
void TestReplyRouter::loginAnswers()
{
    QFETCH(QString, reply);
    QFETCH(int, loggedIn);
    QFETCH(int, accepted);
    QFETCH(QString, notice);
    QSignalSpy notices(m_session.get(), &ClientSession::noticeWanted);
    QSignalSpy accept(&m_session->router(), &ReplyRouter::loginAccepted);
    // Starts from the opposite of the expected value, so the compare proves that the reply set it.
    m_session->state().loggedIn = 1 - loggedIn;
    m_session->state().全_当前用户 = u"张三"_s;
    m_session->sendLogin(); // not connected: nothing goes out, the router still waits for the answer
    // The success notice shows the user from 全_当前用户 and the same role the reply names, and it also
    // emits loginAccepted once. A failure shows loginFailureNotice() and leaves loggedIn at 0.
    m_session->router().messageReceived(gbk::encode(reply));
    QCOMPARE(m_session->state().loggedIn, loggedIn);
    QCOMPARE(accept.count(), accepted);
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(), notice);
}

// The names that cannot log in belong to one semester: "none" is known as such, and another
// semester's greeting forgets them until they are answered for it.
void TestReplyRouter::noPostNamesOfTheSemester()
{
    ReplyRouter &router = m_session->router();
    const ClientState &state = m_session->state();
    // Turns an unknown list into a marker entry, so an unknown list and a known empty list compare
    // differently.
    const auto known = [&state] { return state.noPostNames.value_or(QStringList{u"（不知道）"_s}); };
    router.messageReceived(proto::greetingReply(u"2018B"));
    QVERIFY(!state.noPostNames);
    router.messageReceived(gbk::encode(u"####非职务名单##李四##"_s));
    // QTRY, because the reply may be held behind the greeting's waits.
    QTRY_COMPARE(known(), QStringList{u"李四"_s});
    // A second greeting for the same semester keeps the list already known.
    router.messageReceived(proto::greetingReply(u"2018B"));
    QCOMPARE(known(), QStringList{u"李四"_s});
    // An empty answer makes the list known and empty, not unknown.
    router.messageReceived(gbk::encode(u"####非职务名单##"_s));
    QTRY_COMPARE(known(), QStringList{});
    // A different semester's greeting drops the list back to unknown once the semester has
    // switched.
    router.messageReceived(proto::greetingReply(u"2019A"));
    QTRY_COMPARE(state.currentSemester, u"2019A"_s);
    QVERIFY(!state.noPostNames);
}

QTEST_GUILESS_MAIN(TestReplyRouter)
#include "tst_replyrouter.moc"
