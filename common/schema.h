#pragma once

#include <QString>
#include <QStringList>

// Tables and their columns in the order the database holds them; replies depend on that order.
namespace schema {

namespace col {
inline const QString Id = QStringLiteral("id");
inline const QString Name = QStringLiteral("姓名");
inline const QString Post = QStringLiteral("职务");
inline const QString SubjectGroup = QStringLiteral("学科组");
inline const QString Duty = QStringLiteral("兼任");
inline const QString Semester = QStringLiteral("年度");
inline const QString Author = QStringLiteral("录入者");
inline const QString Right = QStringLiteral("权限");
inline const QString Password = QStringLiteral("密码");
inline const QString AwardName = QStringLiteral("奖励名称");
inline const QString AwardLevel = QStringLiteral("奖励等级");
inline const QString Amount = QStringLiteral("对应奖金");
inline const QString PostChoice = QStringLiteral("职务类别");
inline const QString SubjectGroupChoice = QStringLiteral("学科组类别");
inline const QString DutyChoice = QStringLiteral("兼任类别");
inline const QString Initializer = QStringLiteral("录入者姓名");
} // namespace col

// The longest text a column holds, in UTF-16 units; the server refuses a longer value, and a desk
// marks one before sending it.
inline constexpr qsizetype MaxTextLength = 1000;

// Column names of a table in their order, or empty for an unknown table.
QStringList columnsOf(const QString &table);

// The statements that create the four tables of a new database.
QStringList createStatements();

} // namespace schema
