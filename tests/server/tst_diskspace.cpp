#include "diskspace.h"
#include "serverfixture.h"
#include "settingsdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <QFile>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace fixture;

namespace {

const QString LeastRoomSetting = u"@1/磁盘/剩余空间下限MB"_s;
const QString PastAnyDisk = QString::number(qint64(1) << 39); // MB
constexpr qint64 MB = 1024 * 1024;
constexpr qint64 GB = 1024 * MB;
const QString NoRoom = u"操作被拒绝：服务器的磁盘空间不足"_s;

QString settingsFile(TestServer &server)
{
    return QDir(server.runDirectory()).filePath(u"server/server_setup.ini"_s);
}

qsizetype linesWith(TestServer &server, const QString &text)
{
    const QStringList lines = logLines(server);
    return std::count_if(lines.cbegin(), lines.cend(), [&text](const QString &line) { return line.contains(text); });
}

// Bytes this process has handed to write() so far: the in-process server's copies among them.
qint64 bytesWritten()
{
    QFile io(u"/proc/self/io"_s);
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A desk connects and logs in; by its answer the server has dealt with the connection.
bool connectAndLogIn(TestServer &server)
{
    TestClient desk;
    return desk.connectTo(server.port()) && logIn(desk, u"张三"_s, u"zs"_s) && waitForCopy(server);
}

// The school with a database of a few MB, so that each copy of it shows in the bytes written.
bool startLargeSchool(TestServer &server)
{
    fillSchool(server);
    QList<QVariantList> rows;
    for (int i = 0; i < 4000; ++i)
        rows.append({u"张三"_s, u"张三"_s, u"2017A"_s, QString(500, QChar(u'奖')) + QString::number(i)});
    if (!server.execEach(u"insert into 绩效考核表(姓名,录入者,年度,奖励名称) values(?,?,?,?)"_s, rows))
        return false;
    server.setNow(startTime());
    return server.start();
}

QStringList copiesMade(TestServer &server)
{
    return QDir(server.runDirectory() + u"/server/DB_BAK"_s).entryList({u"*.mdb"_s}, QDir::Files);
}

} // namespace

// While the server's disk runs short, writes are refused and said so, reads go on, and writes
// resume by themselves when there is room again.
class TestDiskSpace final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leastRoom_data();
    void leastRoom();
    void badSettingStopsStart();
    void writesWaitForRoom_data();
    void writesWaitForRoom();
    void noDailyCopyWithoutRoom();
    void noDailyCopyWhileItWouldNotFit();
    void failedDailyCopyWaitsAnHour();
};

void TestDiskSpace::leastRoom_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<qint64>("volume");
    QTest::addColumn<qint64>("least"); // -1: the setting is refused
    QTest::newRow("empty, small disk: 5%") << QString() << 10 * GB << 512 * MB;
    QTest::newRow("empty, large disk: 1 GB") << QString() << 1024 * GB << GB;
    QTest::newRow("2048 MB") << u"2048"_s << 10 * GB << 2 * GB;
    QTest::newRow("spaces around") << u" 300 "_s << 10 * GB << 300 * MB;
    QTest::newRow("0: only a full disk stops writes") << u"0"_s << 10 * GB << qint64(0);
    QTest::newRow("below zero") << u"-1"_s << 10 * GB << qint64(-1);
    QTest::newRow("a fraction") << u"1.5"_s << 10 * GB << qint64(-1);
    QTest::newRow("words") << u"一千"_s << 10 * GB << qint64(-1);
    QTest::newRow("past any disk") << QString::number((qint64(1) << 40) + 1) << 10 * GB << qint64(-1);
}

void TestDiskSpace::leastRoom()
{
    QFETCH(QString, setting);
    QFETCH(qint64, volume);
    QFETCH(qint64, least);
    QCOMPARE(DiskSpace::leastRoom(setting, volume).value_or(-1), least);
}

void TestDiskSpace::badSettingStopsStart()
{
    TestServer server;
    QVERIFY(writeSetting(settingsFile(server), LeastRoomSetting, u"1 GB"_s));
    QVERIFY(!server.start());
    QVERIFY2(server.core().errorString().contains(u"剩余空间下限"_s), qPrintable(server.core().errorString()));
}

void TestDiskSpace::writesWaitForRoom_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("setup"); // sent by the initializer, not a logged-in user
    QTest::newRow("插入绩效奖励") << insertAwardRequest(u"李四"_s, u"张三"_s, u"张三"_s) << false;
    QTest::newRow("修改绩效奖励") << modifyAwardRequest(1, u"80"_s, u"张三"_s) << false;
    QTest::newRow("删除奖励") << deleteAwardRequest(1, u"张三"_s) << false;
    QTest::newRow("用户修改登录密码")
        << u"用户修改登录密码@@update 教师名单表 set 密码='n' where 姓名='张三' and 年度='2017A'"_s << false;
    QTest::newRow("插入姓名") << insertNameRequest(u"赵六"_s, u"2017A"_s) << true;
    QTest::newRow("删除姓名") << deleteNameRequest(2) << true;
    QTest::newRow("修改奖励金额") << u"修改奖励金额@@工作类别表@@update 工作类别表 set 对应奖金='900' where ID=1"_s
                                  << true;
}

void TestDiskSpace::writesWaitForRoom()
{
    QFETCH(QString, request);
    QFETCH(bool, setup);
    TestServer server;
    fillSchool(server);
    QVERIFY(writeSetting(settingsFile(server), LeastRoomSetting, PastAnyDisk));
    server.setNow(startTime());
    QVERIFY(server.start());
    TestClient desk;
    QVERIFY(desk.connectTo(server.port()));
    QVERIFY(setup ? initialize(desk) : logIn(desk, u"张三"_s, u"zs"_s));
    const QList<QStringList> before = everything(server);

    for (int i = 0; i < 3; ++i) {
        const QStringList replies = repliesTo(desk, request);
        QCOMPARE(replies.size(), 1);
        QVERIFY2(replies.first().startsWith(NoRoom), qPrintable(replies.first()));
    }
    QCOMPARE(everything(server), before);
    QCOMPARE(linesWith(server, u" ◆暂停写入："_s), 1);
    QVERIFY(!repliesTo(desk, rosterReadRequest()).isEmpty()); // reads go on

    QVERIFY(writeSetting(settingsFile(server), LeastRoomSetting, u"0"_s)); // as if room was made
    QCOMPARE(repliesTo(desk, request), QStringList());
    QVERIFY(everything(server) != before);
    QCOMPARE(linesWith(server, u" ◆磁盘空间已够，恢复写入"_s), 1);
    QCOMPARE(linesWith(server, u" ◆暂停写入："_s), 1);
}

void TestDiskSpace::noDailyCopyWithoutRoom()
{
    TestServer server;
    QVERIFY(writeSetting(settingsFile(server), LeastRoomSetting, PastAnyDisk));
    QVERIFY(startSchool(server));
    TestClient desk;
    QVERIFY(desk.connectTo(server.port()));
    QVERIFY(logIn(desk, u"张三"_s, u"zs"_s));
    QCOMPARE(QDir(server.runDirectory() + u"/server/DB_BAK"_s).entryList(QDir::Files), QStringList());
    QCOMPARE(linesWith(server, u" ◆数据库备份失败："_s), 1);
}

// Room above the least for writes but not for a copy of the database: nothing is written, the
// log hears of it once, and the first connection after room was made copies.
void TestDiskSpace::noDailyCopyWhileItWouldNotFit()
{
    if (bytesWritten() < 0)
        QSKIP("counts the bytes written through /proc/self/io");
    TestServer server;
    QVERIFY(writeSetting(settingsFile(server), LeastRoomSetting, u"10"_s));
    const auto available = std::make_shared<std::atomic<qint64>>(0);
    server.setVolumes([available](const QString &) { return VolumeSpace{available->load(), 100 * GB}; });
    *available = 100 * GB;
    QVERIFY(startLargeSchool(server));
    const qint64 size = QFileInfo(server.databasePath()).size();
    QVERIFY(size > 2 * MB);
    *available = 10 * MB + size / 2;

    const qint64 before = bytesWritten();
    for (int i = 0; i < 8; ++i)
        QVERIFY(connectAndLogIn(server));
    QVERIFY2(bytesWritten() - before < size, qPrintable(QString::number(bytesWritten() - before)));
    QCOMPARE(copiesMade(server), QStringList());
    QCOMPARE(linesWith(server, u" ◆数据库备份失败："_s), 1);
    QCOMPARE(linesWith(server, u"腾出空间前不再备份"_s), 1);
    QCOMPARE(linesWith(server, u" ◆暂停写入："_s), 0); // writes go on meanwhile

    *available = 100 * GB;
    QVERIFY(connectAndLogIn(server));
    QCOMPARE(copiesMade(server).size(), 1);
    QCOMPARE(linesWith(server, u" ◆数据库备份失败："_s), 1);
}

// A copy that fails after writing (a folder stands where the day's copy goes) is tried again an
// hour later, not at every connection.
void TestDiskSpace::failedDailyCopyWaitsAnHour()
{
    if (bytesWritten() < 0)
        QSKIP("counts the bytes written through /proc/self/io");
    TestServer server;
    QVERIFY(startLargeSchool(server));
    const qint64 size = QFileInfo(server.databasePath()).size();
    QVERIFY(size > 2 * MB);
    // The server started at startTime() and has made no copy yet: no desk connected.
    QCOMPARE(copiesMade(server), QStringList());
    QVERIFY(QDir().mkpath(server.runDirectory() + u"/server/DB_BAK/2017年9月1日.mdb/x"_s));

    qint64 before = bytesWritten();
    for (int i = 0; i < 8; ++i)
        QVERIFY(connectAndLogIn(server));
    const qint64 firstHour = bytesWritten() - before;
    QVERIFY2(firstHour >= size / 2 && firstHour < 2 * size, qPrintable(QString::number(firstHour)));
    QCOMPARE(linesWith(server, u" ◆数据库备份失败："_s), 1);

    server.setNow(startTime().addSecs(59 * 60));
    before = bytesWritten();
    QVERIFY(connectAndLogIn(server));
    QVERIFY2(bytesWritten() - before < size / 2, qPrintable(QString::number(bytesWritten() - before)));

    server.setNow(startTime().addSecs(61 * 60));
    before = bytesWritten();
    QVERIFY(connectAndLogIn(server));
    QVERIFY2(bytesWritten() - before >= size / 2, qPrintable(QString::number(bytesWritten() - before)));
}

QTEST_GUILESS_MAIN(TestDiskSpace)
#include "tst_diskspace.moc"
