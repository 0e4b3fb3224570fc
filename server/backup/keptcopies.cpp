#include "keptcopies.h"

#include "visibletext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaxKeep = 100000;
constexpr qsizetype QuotedLimit = 40;

// The number a setting's text holds, or why it holds none.
std::optional<int> keepNumber(const QString &name, const QString &text, int fallback, QStringList &problems)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return fallback;
    const QString quoted = u"%1“%2”"_s.arg(name, visibleText(trimmed, QuotedLimit));
    const bool negative = trimmed.startsWith(u'-');
    const QStringView digits = QStringView(trimmed).sliced(negative ? 1 : 0);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        problems.append(quoted + u"不是整数"_s);
        return std::nullopt;
    }
    if (negative) {
        problems.append(quoted + u"不能是负数"_s);
        return std::nullopt;
    }
    bool fits = false;
    const int number = digits.toInt(&fits);
    if (!fits || number > MaxKeep) {
        problems.append(quoted + u"不能大于 %1"_s.arg(MaxKeep));
        return std::nullopt;
    }
    return number;
}

int monthIndex(QDate day)
{
    return day.year() * 12 + day.month() - 1;
}

} // namespace

std::optional<KeepRule> keepRuleFrom(const QString &days, const QString &months, QString *problem)
{
    const KeepRule defaults;
    QStringList problems;
    const std::optional<int> keptDays = keepNumber(u"保留天数"_s, days, defaults.days, problems);
    const std::optional<int> keptMonths = keepNumber(u"保留月数"_s, months, defaults.months, problems);
    if (problem)
        *problem = problems.join(u'；');
    if (!keptDays || !keptMonths)
        return std::nullopt;
    return KeepRule{*keptDays, *keptMonths};
}

QList<QDate> copiesToPrune(const QList<QDate> &copies, QDate today, const KeepRule &rule,
                           const std::function<bool(QDate)> &sound)
{
    if (rule.days <= 0 || !today.isValid())
        return {};
    QList<QDate> sorted;
    for (const QDate day : copies) {
        if (day.isValid())
            sorted.append(day);
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    const QDate firstOfWindow = today.addDays(1 - qint64(rule.days));
    // Copies up to this position are not among the newest `days`.
    const qsizetype beforeNewest = std::max<qsizetype>(0, sorted.size() - rule.days);
    // Before the window, the first copy of each month, oldest first; the limit keeps the newest months.
    QList<QDate> monthFirsts;
    bool keeperSound = false; // whether the month's keeper so far passed the check
    for (const QDate day : sorted) {
        if (day >= firstOfWindow)
            break;
        if (monthFirsts.isEmpty() || monthIndex(monthFirsts.constLast()) != monthIndex(day)) {
            monthFirsts.append(day);
            keeperSound = !sound || sound(day);
        } else if (!keeperSound && sound(day)) {
            // A damaged first copy does not stand for its month: the first sound one does.
            monthFirsts.last() = day;
            keeperSound = true;
        }
    }
    if (rule.months > 0 && monthFirsts.size() > rule.months)
        monthFirsts.remove(0, monthFirsts.size() - rule.months);

    QList<QDate> pruned;
    for (qsizetype at = 0; at < beforeNewest; ++at) {
        const QDate day = sorted.at(at);
        if (day < firstOfWindow && !std::binary_search(monthFirsts.cbegin(), monthFirsts.cend(), day))
            pruned.append(day);
    }
    return pruned;
}
