/*
 * Tests how dates become copy names and back, how two setting strings become a keep rule, and
 * which copies that rule deletes. copynames::fileName writes a day's name and copynames::dayOf
 * reads a day back from a name, giving no value for any name it would not have written.
 * keepRuleFrom turns the days and months settings into a KeepRule, or no rule plus a problem text.
 * copiesToPrune takes the copies' dates, today and a KeepRule, and returns the dates to delete.
 * The helpers in the unnamed namespace build the date lists that the pruning table is made of.
 */
#include "copynames.h"
#include "keptcopies.h"

#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Days = QList<QDate>;

QDate day(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth);
}

// Every day from `first` to `last`, both included.
Days daily(QDate first, QDate last)
{
    Days days;
    // Gives an empty list when first is after last; addDays steps over month ends and leap days,
    // so 2024-02-28 to 2024-03-01 gives three days.
    for (QDate at = first; at <= last; at = at.addDays(1))
        days.append(at);
    return days;
}

Days without(Days days, const Days &removed)
{
    // Days is taken by value, so the caller's list stays untouched; removeIf keeps the order of
    // what remains, which matters because QCOMPARE compares lists element by element.
    days.removeIf([&removed](QDate at) { return removed.contains(at); });
    return days;
}

} // namespace

// Only files the copy job itself named are ever counted, and pruned, as copies; how long copies
// are kept follows the settings, and nothing a setting or the clock gets wrong costs a copy that
// should stay.
class TestKeptCopies final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesRoundTrip();
    void dayOfName_data();
    void dayOfName();
    void ruleFromSettings_data();
    void ruleFromSettings();
    void pruning_data();
    void pruning();
};

void TestKeptCopies::namesRoundTrip()
{
    QCOMPARE(copynames::fileName(day(2017, 9, 1)), u"2017年9月1日.mdb"_s);
    // The run spans a year change at each end, every month length and 2024-02-29, and each name
    // must read back to exactly the day it was made from.
    for (const QDate at : daily(day(2023, 12, 1), day(2025, 1, 31)))
        QCOMPARE(copynames::dayOf(copynames::fileName(at)), std::optional<QDate>(at));
}

void TestKeptCopies::dayOfName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("expected"); // invalid: not a copy's name

    QTest::newRow("a copy") << u"2017年9月1日.mdb"_s << day(2017, 9, 1);
    QTest::newRow("two-digit month and day") << u"2026年12月14日.mdb"_s << day(2026, 12, 14);
    QTest::newRow("leap day") << u"2024年2月29日.mdb"_s << day(2024, 2, 29);
    // Only the form fileName writes is read back, so a zero-padded month or day is not a copy's
    // name even though it names a real date.
    QTest::newRow("leading zero in the month") << u"2017年09月1日.mdb"_s << QDate();
    QTest::newRow("leading zero in the day") << u"2017年9月01日.mdb"_s << QDate();
    // A date that does not exist is refused rather than rolled over into the next month.
    QTest::newRow("2月30日") << u"2017年2月30日.mdb"_s << QDate();
    QTest::newRow("29 February of a common year") << u"2023年2月29日.mdb"_s << QDate();
    QTest::newRow("month 13") << u"2017年13月1日.mdb"_s << QDate();
    QTest::newRow("half-written") << u"2017年9月1日.mdb.part"_s << QDate();
    QTest::newRow("other suffix") << u"2017年9月1日.bak"_s << QDate();
    QTest::newRow("suffix in capitals") << u"2017年9月1日.MDB"_s << QDate();
    // dayOf takes bare file names; anything with a folder in front is not counted as a copy.
    QTest::newRow("with a folder") << u"DB_BAK/2017年9月1日.mdb"_s << QDate();
    QTest::newRow("space before") << u" 2017年9月1日.mdb"_s << QDate();
    QTest::newRow("line break after") << u"2017年9月1日.mdb\n"_s << QDate();
    QTest::newRow("full-width digits") << u"２０１７年９月１日.mdb"_s << QDate();
    QTest::newRow("the database itself") << u"school.mdb"_s << QDate();
    QTest::newRow("another date form") << u"2017-09-01.mdb"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void TestKeptCopies::dayOfName()
{
    QFETCH(QString, name);
    QFETCH(QDate, expected);

    const std::optional<QDate> found = copynames::dayOf(name);
    // An invalid QDate in the table stands for "no value", so the presence of a value is checked
    // first and the date only when one was found.
    QCOMPARE(found.has_value(), expected.isValid());
    if (found)
        QCOMPARE(*found, expected);
}

void TestKeptCopies::ruleFromSettings_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("months");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("keptDays");
    QTest::addColumn<int>("keptMonths");
    QTest::addColumn<QString>("problem");

    // Empty settings fall back to 60 days and 0 months.
    QTest::newRow("empty takes the defaults") << QString() << QString() << true << 60 << 0 << QString();
    QTest::newRow("0 keeps everything") << u"0"_s << u"0"_s << true << 0 << 0 << QString();
    QTest::newRow("numbers") << u"60"_s << u"12"_s << true << 60 << 12 << QString();
    QTest::newRow("spaces around") << u" 30 "_s << u"\t6"_s << true << 30 << 6 << QString();
    QTest::newRow("the largest") << u"100000"_s << u"100000"_s << true << 100000 << 100000 << QString();
    QTest::newRow("letters") << u"abc"_s << QString() << false << 0 << 0 << u"保留天数“abc”不是整数"_s;
    QTest::newRow("a letter o for a zero") << u"6o"_s << QString() << false << 0 << 0 << u"保留天数“6o”不是整数"_s;
    QTest::newRow("a fraction") << QString() << u"1.5"_s << false << 0 << 0 << u"保留月数“1.5”不是整数"_s;
    QTest::newRow("negative") << u"-5"_s << QString() << false << 0 << 0 << u"保留天数“-5”不能是负数"_s;
    QTest::newRow("too many") << u"100001"_s << QString() << false << 0 << 0 << u"保留天数“100001”不能大于 100000"_s;
    // A number past any int is reported as too large, not as "not an integer".
    QTest::newRow("beyond any int") << QString() << u"99999999999999999999"_s << false << 0 << 0
                                    << u"保留月数“99999999999999999999”不能大于 100000"_s;
    // With both settings wrong, both problems are given, days first, joined by a full-width
    // semicolon.
    QTest::newRow("both wrong") << u"x"_s << u"-1"_s << false << 0 << 0
                                << u"保留天数“x”不是整数；保留月数“-1”不能是负数"_s;
    QTest::newRow("a line break is shown, not written")
        << u"6\n0"_s << QString() << false << 0 << 0 << u"保留天数“6\\n0”不是整数"_s;
}

void TestKeptCopies::ruleFromSettings()
{
    QFETCH(QString, days);
    QFETCH(QString, months);
    QFETCH(bool, valid);
    QFETCH(int, keptDays);
    QFETCH(int, keptMonths);
    QFETCH(QString, problem);

    // Seeded with a non-empty text, so a valid rule must clear it to empty rather than leave it
    // untouched.
    QString said = u"stale"_s;
    const std::optional<KeepRule> rule = keepRuleFrom(days, months, &said);
    QCOMPARE(rule.has_value(), valid);
    QCOMPARE(said, problem);
    if (rule) {
        QCOMPARE(rule->days, keptDays);
        QCOMPARE(rule->months, keptMonths);
    }
    // A null pointer for the problem text must give the same answer.
    QCOMPARE(keepRuleFrom(days, months, nullptr).has_value(), valid);
}

void TestKeptCopies::pruning_data()
{
    QTest::addColumn<Days>("copies");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("keptDays");
    QTest::addColumn<int>("keptMonths");
    QTest::addColumn<Days>("pruned");

    // With today 2026年12月14日 the last 60 days begin on 2026年10月16日; the October copies
    // begin with that month's first, on 10月1日.
    const QDate today = day(2026, 12, 14);
    const Days october1{day(2026, 10, 1)};
    QTest::newRow("59 days") << october1 + daily(day(2026, 10, 17), today) << today << 60 << 0 << Days{};
    QTest::newRow("60 days") << october1 + daily(day(2026, 10, 16), today) << today << 60 << 0 << Days{};
    // The window runs 10-16 to 12-14, so 10-15 is the only day outside it that is not October's
    // earliest copy.
    QTest::newRow("61 days") << october1 + daily(day(2026, 10, 15), today) << today << 60 << 0
                             << Days{day(2026, 10, 15)};
    Days shuffled = october1 + daily(day(2026, 10, 10), today);
    std::reverse(shuffled.begin(), shuffled.end());
    // After the reverse, the swap makes the list neither ascending nor descending; the expected
    // days stay ascending, so the result must come out in date order.
    std::swap(shuffled.first(), shuffled[30]);
    QTest::newRow("any order") << shuffled << today << 60 << 0 << daily(day(2026, 10, 10), day(2026, 10, 15));

    // Counting back 60 days from 8-1 reaches 6-3; 5-25 stays as the earliest copy of May, so a
    // month is stood for by its earliest copy, not by a day numbered 1.
    QTest::newRow("over month ends") << daily(day(2026, 5, 25), day(2026, 8, 1)) << day(2026, 8, 1) << 60 << 0
                                     << without(daily(day(2026, 5, 26), day(2026, 6, 2)), {day(2026, 6, 1)});
    // From 4-28 the 60 days reach back to 2-29, so 2-20 stays as February's earliest copy and 2-21
    // to 2-28 go.
    QTest::newRow("a leap day, the first of the last 60")
        << daily(day(2024, 2, 20), day(2024, 4, 28)) << day(2024, 4, 28) << 60 << 0
        << daily(day(2024, 2, 21), day(2024, 2, 28));
    QTest::newRow("a leap day, just before the last 60")
        << daily(day(2024, 2, 20), day(2024, 4, 29)) << day(2024, 4, 29) << 60 << 0
        << daily(day(2024, 2, 21), day(2024, 2, 29));
    QTest::newRow("a year change") << daily(day(2025, 11, 20), day(2026, 3, 1)) << day(2026, 3, 1) << 60 << 0
                                   << without(daily(day(2025, 11, 21), day(2025, 12, 31)), {day(2025, 12, 1)});
    // With days 1, January 2025 and January 2026 are separate months, each keeping its own
    // earliest copy, 1-10 and 1-5.
    QTest::newRow("the same month a year apart")
        << Days{day(2025, 1, 10), day(2025, 1, 20), day(2026, 1, 5), day(2026, 1, 25), today} << today << 1 << 0
        << Days{day(2025, 1, 20), day(2026, 1, 25)};

    const Days halfYear = daily(day(2026, 6, 10), today);
    QTest::newRow("days 0 keeps everything") << halfYear << today << 0 << 0 << Days{};
    QTest::newRow("days 0 keeps everything, whatever the months") << halfYear << today << 0 << 1 << Days{};
    // 6-10 is June's earliest copy, so it stays along with each later month's first.
    QTest::newRow("months 0 keeps every month's first")
        << halfYear << today << 60 << 0
        << without(daily(day(2026, 6, 11), day(2026, 10, 15)),
                   {day(2026, 7, 1), day(2026, 8, 1), day(2026, 9, 1), day(2026, 10, 1)});
    // With months 2, only September's and October's earliest copies stay outside the window;
    // June's 6-10 goes as well.
    QTest::newRow("months limit keeps the newest months")
        << halfYear << today << 60 << 2
        << without(daily(day(2026, 6, 10), day(2026, 10, 15)), {day(2026, 9, 1), day(2026, 10, 1)});
    QTest::newRow("days 1") << daily(day(2026, 11, 28), today) << today << 1 << 0
                            << without(daily(day(2026, 11, 29), day(2026, 12, 13)), {day(2026, 12, 1)});

    // The summer holiday: no copies from 7月11日 to 8月31日.
    const QDate september20 = day(2026, 9, 20);
    // 40 copies before the holiday and 20 after make 60, so none go even though the 60 days from
    // 9-20 start at 7-23.
    QTest::newRow("a gap: the newest 60 copies stay")
        << daily(day(2026, 6, 1), day(2026, 7, 10)) + daily(day(2026, 9, 1), september20) << september20 << 60 << 0
        << Days{};
    // The newest 60 copies run from 6-1; of the May copies only 5-1 stays, as May's earliest.
    QTest::newRow("a gap: older copies go")
        << daily(day(2026, 5, 1), day(2026, 7, 10)) + daily(day(2026, 9, 1), september20) << september20 << 60 << 0
        << daily(day(2026, 5, 2), day(2026, 5, 31));

    // Copies dated after today all stay.
    QTest::newRow("clock set back: later copies stay")
        << daily(day(2026, 10, 1), today) + Days{day(2026, 6, 1)} << day(2026, 6, 1) << 60 << 0 << Days{};
    QTest::newRow("clock set back: a year back")
        << daily(day(2025, 12, 1), day(2025, 12, 31)) + daily(day(2026, 10, 16), today) + Days{day(2026, 3, 1)}
        << day(2026, 3, 1) << 60 << 0 << daily(day(2025, 12, 2), day(2025, 12, 31));
    // Years ahead, the last 60 days hold today's copy alone; the 59 newest before it stay, as a
    // day-by-day run of the clock would have kept them.
    QTest::newRow("clock set forward") << daily(day(2026, 10, 1), today) + Days{day(2030, 1, 1)} << day(2030, 1, 1)
                                       << 60 << 0 << daily(day(2026, 10, 2), day(2026, 10, 16));
    QTest::newRow("a single copy") << Days{today} << today << 60 << 0 << Days{};
    QTest::newRow("a single copy, days 1, months 1") << Days{today} << today << 1 << 1 << Days{};
}

void TestKeptCopies::pruning()
{
    QFETCH(Days, copies);
    QFETCH(QDate, today);
    QFETCH(int, keptDays);
    QFETCH(int, keptMonths);
    QFETCH(Days, pruned);

    // The rule is built directly here, so the pruning is tested apart from keepRuleFrom.
    const Days result = copiesToPrune(copies, today, KeepRule{keptDays, keptMonths});
    QCOMPARE(result, pruned);
    // Whatever the table holds, today's copy and the newest copy are never pruned; when the clock
    // is set back these are different days.
    QVERIFY(!result.contains(today));
    QVERIFY(!result.contains(*std::max_element(copies.cbegin(), copies.cend())));
}

QTEST_GUILESS_MAIN(TestKeptCopies)

#include "tst_keptcopies.moc"
