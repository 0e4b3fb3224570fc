#include "serverfixture.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

const QString ReadCategories = u"读工作类别@@工作类别表@@@@@@select * from 工作类别表"_s;
const QString ChangeAmount = u"修改奖励金额@@工作类别表@@update 工作类别表 set 对应奖金='4321' where ID=1"_s;
const QString ReadNames = u"查询名单列表@@教师名单表@@@@select distinct 姓名 from 教师名单表 where 年度 like '%2017%' order by 姓名 asc"_s;

enum class Change
{
    ThroughServer,  // a desk's write
    AnotherProgram, // a commit on the file by a connection of its own
};

// The school's server started, and one desk connected and initialized.
bool startWithDesk(TestServer &server, TestClient &desk)
{
    return startSchool(server) && desk.connectTo(server.port()) && initialize(desk);
}

} // namespace

Q_DECLARE_METATYPE(Change)

// The server keeps the replies of small queries; a read after any change must show the change.
class TestKeptReplies final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsShowEveryChange_data();
    void readsShowEveryChange();
    void anotherFileShownFromTheReopen();
};

void TestKeptReplies::readsShowEveryChange_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("changed"); // in the read's reply once changed
    QTest::newRow("修改奖励金额, then 读工作类别") << Change::ThroughServer << ReadCategories << u"4321"_s;
    QTest::newRow("another program's amount, then 读工作类别") << Change::AnotherProgram << ReadCategories << u"4321"_s;
    QTest::newRow("插入姓名, then 查询名单列表") << Change::ThroughServer << ReadNames << u"赵六"_s;
    QTest::newRow("another program's name, then 查询名单列表") << Change::AnotherProgram << ReadNames << u"赵六"_s;
}

void TestKeptReplies::readsShowEveryChange()
{
    QFETCH(Change, change);
    QFETCH(QString, read);
    QFETCH(QString, changed);
    TestServer server;
    TestClient desk;
    QVERIFY(startWithDesk(server, desk));
    const QString before = desk.ask(read);
    QVERIFY(!before.isEmpty());
    QVERIFY(!before.contains(changed));
    QCOMPARE(desk.ask(read), before); // kept, and the same

    const bool names = read == ReadNames;
    if (change == Change::ThroughServer) {
        QCOMPARE(repliesTo(desk, names ? insertNameRequest(u"赵六"_s, u"2017A"_s) : ChangeAmount), QStringList());
    } else if (names) {
        QVERIFY(server.exec(u"insert into 教师名单表(姓名,职务,年度,密码) values('赵六','数学组','2017A','')"_s));
    } else {
        QVERIFY(server.exec(u"update 工作类别表 set 对应奖金='4321' where ID=1"_s));
    }
    const QString after = desk.ask(read);
    QVERIFY2(after.contains(changed), qPrintable(after.left(200)));
}

// A file put in place of school.mdb is read from the next reopen on, not answered from replies
// kept from the file before.
void TestKeptReplies::anotherFileShownFromTheReopen()
{
    TestServer server;
    TestClient desk;
    QVERIFY(startWithDesk(server, desk));
    const QString before = desk.ask(ReadCategories);
    QVERIFY(!before.contains(u"4321"_s));
    const QString other = server.runDirectory() + u"/other.mdb"_s;
    QVERIFY(server.exec(u"vacuum into '%1'"_s.arg(other)));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        db.setDatabaseName(other);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(u"update 工作类别表 set 对应奖金='4321' where ID=1"_s));
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    QVERIFY(QFile::remove(server.databasePath()));
    QVERIFY(QFile::rename(other, server.databasePath()));
    QStringList replies;
    for (int i = 0; i < 25; ++i) // a reopen among them
        replies.append(desk.ask(ReadCategories));
    QVERIFY2(replies.last().contains(u"4321"_s), qPrintable(replies.last().left(200)));
}

QTEST_GUILESS_MAIN(TestKeptReplies)
#include "tst_keptreplies.moc"
