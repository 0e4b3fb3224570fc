#pragma once

#include <QByteArray>
#include <QString>

// The commands, tables, separators, markers and fixed replies that client and server share.
// Texts are held as QString; markers that are scanned in GBK bytes also exist as bytes.
namespace proto {

inline const QString FieldSeparator = QStringLiteral("@@");

namespace cmd {
inline const QString ReadRoster = QStringLiteral("查询名单全表");
inline const QString ReadAwards = QStringLiteral("查询奖励全表");
inline const QString ReadWorkCategories = QStringLiteral("读工作类别");
inline const QString Login = QStringLiteral("用户登录系统了");
inline const QString ReadNameList = QStringLiteral("查询名单列表");
inline const QString ReadNoPostNames = QStringLiteral("查询非职务名单");
inline const QString ReadAmounts = QStringLiteral("读取奖励金额");
inline const QString Initialize = QStringLiteral("初始化本系统");
inline const QString ChangeSetupPassword = QStringLiteral("修改初始密码");
inline const QString ChangeAmount = QStringLiteral("修改奖励金额");
inline const QString ChangeLoginPassword = QStringLiteral("用户修改登录密码");
inline const QString SetSemester = QStringLiteral("手工设置学期");
inline const QString InsertName = QStringLiteral("插入姓名");
inline const QString ModifyName = QStringLiteral("修改姓名");
inline const QString DeleteName = QStringLiteral("删除姓名");
inline const QString InsertAward = QStringLiteral("插入绩效奖励");
inline const QString ModifyAward = QStringLiteral("修改绩效奖励");
inline const QString DeleteAward = QStringLiteral("删除奖励");
} // namespace cmd

namespace table {
inline const QString Roster = QStringLiteral("教师名单表");
inline const QString Awards = QStringLiteral("绩效考核表");
inline const QString WorkCategories = QStringLiteral("工作类别表");
inline const QString Settings = QStringLiteral("系统设置表");
} // namespace table

// Separators after every value of a reply; each also marks its reply.
namespace sep {
inline const QString Roster = QStringLiteral("◆◆");
inline const QString Awards = QStringLiteral("$$");
inline const QString WorkCategories = QStringLiteral("AA");
inline const QString Amounts = QStringLiteral("$奖励金额$");
inline const QString NameList = QStringLiteral("##");
inline const QString Setup = QStringLiteral("#setup#");
} // namespace sep

namespace reply {
inline const QString Greeting = QStringLiteral("服务器端的年度");
inline const QString LoginMarker = QStringLiteral("用户登录");
inline const QString LoginSuccess = QStringLiteral("用户登录_成功");
inline const QString LoginFailure = QStringLiteral("用户登录_失败");
inline const QString Success = QStringLiteral("成功");
inline const QString Failure = QStringLiteral("失败");
inline const QString SetupConnected = QStringLiteral("系统设置连接中！");
inline const QString SetupFailed = QStringLiteral("系统设置连接失败！");
inline const QString Duplicate = QStringLiteral("本学期姓名重复了！");
// The server's refusal of a request it will not run; carries no reply marker.
inline const QString Refused = QStringLiteral("操作被拒绝：");
// Begins the server's one-line account of its copies, sent to the connection of the person setting up.
inline const QString BackupStatus = QStringLiteral("备份情况：");
// Begins the answer to 查询非职务名单: the names follow, each followed by "##", and the marker alone
// means none. A names reply never begins with "####": names never hold "##" nor end with "#", so it
// would take two empty names, and the names of a list are distinct.
inline const QString NoPostNames = QStringLiteral("####非职务名单##");
} // namespace reply

// Texts that stand in filters and are never stored.
namespace reserved {
inline const QString NoPost = QStringLiteral("非职务教师");
inline const QString AllTeachers = QStringLiteral("非全部教师");
inline const QString AllAuthors = QStringLiteral("非全部录入者");
inline const QString AllYears = QStringLiteral("非全部年度");
} // namespace reserved

// The GBK bytes of a protocol text, converted once per text.
const QByteArray &bytes(const QString &text);

// Reply texts the server sends.
QByteArray greetingReply(QStringView semester);
QByteArray loginSuccessReply(QStringView post);
QByteArray setupReply(QStringView password, QStringView initializer);
QByteArray setupConnectedReply(QStringView initializer);
QByteArray refusedReply(QStringView reason);

} // namespace proto
