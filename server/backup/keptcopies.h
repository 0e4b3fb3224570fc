#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// How long the day's copies of the database are kept. 0 keeps everything of that kind.
struct KeepRule
{
    int days = 60;  // every copy of the last `days` days
    int months = 0; // before those, the first copy of each of the last `months` months that have one
};

// The rule from the two texts of the server's settings (保留天数, 保留月数). An empty text takes
// the default, spaces around the number are ignored; anything that is not a whole number from 0 to
// 100000 gives no rule, and `problem` (when given) says which text and why. With no rule nothing
// is pruned: a mistyped setting must never cost a copy.
std::optional<KeepRule> keepRuleFrom(const QString &days, const QString &months, QString *problem);

// The copies to delete, oldest first, once today's copy has been made and checked good. `copies`
// holds the day of every copy found (today's among them), in any order.
//
// Kept:
// - every copy of the last `days` days, today-days+1 .. today;
// - the newest `days` copies whatever their dates, so a clock set forward takes no more than the
//   days would have taken one by one;
// - every copy dated after today: a clock set back deletes nothing;
// - before the last `days` days, the first copy of each calendar month, for the newest `months`
//   months that have such copies (0: every month).
// days == 0 keeps everything. Today's copy and the newest copy are never deleted.
// With `sound`, a month's copy is its first one that passes `sound` (the first one when none does).
QList<QDate> copiesToPrune(const QList<QDate> &copies, QDate today, const KeepRule &rule,
                           const std::function<bool(QDate)> &sound = {});
