#pragma once

#include "testclient.h"
#include "testserver.h"

#include <QDateTime>
#include <QStringList>

// The texts a core signal carries, delivered queued to the test's thread (the core emits them
// on its worker thread).
class SignalTexts final : public QObject
{
public:
    SignalTexts(ServerCore &core, void (ServerCore::*signal)(const QString &));
    QStringList texts;
};

// Shared by the server tests: a school with two staff rows and their awards, and the requests a
// real client sends.
namespace fixture {

// 1 September 2017, 8:05:03: semester 2017A.
QDateTime startTime();

// 张三 (教导处主任, password zs) and 李四 (非职务教师, password ls) in 2017A, and 王五 (数学组, ww)
// in 2017B; two awards entered by 张三 and one by 王五.
void fillSchool(TestServer &server);

// A started server with the school filled in, its clock at startTime().
bool startSchool(TestServer &server);

// The replies to one request: the 2016 name list (only 张三) is read after it, and everything that
// arrives before that list belongs to the request.
QStringList repliesTo(TestClient &client, const QString &request);
QStringList pendingReplies(TestClient &client); // the replies to what was sent before

bool logIn(TestClient &client, const QString &name, const QString &password);
bool initialize(TestClient &client);
// Waits until the daily copy a connection started is made and taken in; false after 30 s. The
// connection must have had an answer first: the greeting comes before the worker sees it.
bool waitForCopy(TestServer &server);

// Every row of the four tables, to show that nothing changed.
QList<QStringList> everything(TestServer &server);

// The lines of this month's log file, decoded from GBK.
QStringList logLines(TestServer &server);

QString loginRequest(const QString &name, const QString &password, const QString &semester = QStringLiteral("2017A"));
QString rosterReadRequest(const QString &semester = QStringLiteral("2017A"));
QString awardReadRequest(const QString &author);
QString insertNameRequest(const QString &name, const QString &semester, const QString &user = {});
QString modifyNameRequest(int id, const QString &name, const QString &semester, const QString &user = {});
QString deleteNameRequest(int id, const QString &user = {});
QString insertAwardRequest(const QString &name, const QString &author, const QString &user);
QString modifyAwardRequest(int id, const QString &amount, const QString &user);
QString deleteAwardRequest(int id, const QString &user);

} // namespace fixture
