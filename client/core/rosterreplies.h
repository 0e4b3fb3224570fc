#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// Parsers for the replies this library shows: the roster table, the work categories and the
// name list. Each takes the reply's GBK bytes as the router handed them over.
namespace roster {

constexpr int RosterColumnCount = 9;
// ID, 姓名, 职务, 学科组, 兼任, 年度, 录入者, 权限, 密码.
using RosterLine = std::array<QString, RosterColumnCount>;
namespace field {
enum : int
{
    Id,
    Name,
    Post,
    Group,
    Duty,
    Semester,
    Author,
    Right,
    Password
};
} // namespace field

struct AwardLevel
{
    QString name;
    int amount = 0;
};

// The non-empty values of each work-category column, in row order.
struct WorkCategories
{
    qsizetype rowCount = 0; // complete rows; none means the lists should stay as they are
    QStringList posts;
    QStringList groups;
    QStringList duties;
    QList<AwardLevel> levels;
};

// Complete rows of nine fields; fields after the last complete row are dropped.
QList<RosterLine> parseRosterReply(QByteArrayView reply);

// Complete rows of five fields: 职务类别, 学科组类别, 兼任类别, 奖励等级, 对应奖金.
WorkCategories parseWorkCategories(QByteArrayView reply);

// The leading decimal digits of an amount text; 0 when it does not start with a digit.
int amountValue(QStringView text);

QStringList parseNameList(QByteArrayView reply);

// The names after the marker of the no-post names reply; none for the marker alone.
QStringList parseNoPostNames(QByteArrayView reply);

} // namespace roster
