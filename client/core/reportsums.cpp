/*
 * Sums an award reply per teacher. sumAwards cuts the field list into rows of AwardColumnCount
 * fields, feeds each row to a Summer, adds the staff names, then asks for the result. Summer keys
 * teachers and levels by their raw GBK bytes and decodes a name only when it first meets it, so
 * teachers keep their order of first appearance until result sorts them. Each teacher's level
 * counts carry one extra slot for levels outside the list, and result shows that slot as
 * OtherLevel only when it was used. Amounts are kept in fen; an unreadable amount counts 0 and is
 * tallied for unreadableAmountsNote.
 */
#include "reportsums.h"

#include "awardreply.h"
#include "gbk.h"
#include "reportamount.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace awards {
namespace {

// Works on the GBK bytes and decodes each distinct name and post once, so the cost stays close
// to that of cutting the reply into fields.
class Summer
{
public:
    // m_levelAmounts gets one slot per level plus one for unknown levels, the index levelOf falls
    // back to.
    explicit Summer(const QStringList &levels) : m_levels(levels), m_levelAmounts(levels.size() + 1, 0)
    {
        for (qsizetype at = 0; at < levels.size(); ++at)
            m_levelIndex.insert(gbk::encode(levels[at]), at);
    }

    // The post is overwritten on every row, so a teacher ends with the post of their last row in
    // the reply.
    void add(const QList<QByteArray> &fields, qsizetype row)
    {
        const qsizetype at = row * AwardColumnCount;
        Teacher &teacher = teacherNamed(fields[at + NameColumn]);
        teacher.post = fields[at + PostColumn];
        ++teacher.sum.count;
        const std::optional<qint64> fen = amountInFen(fields[at + AmountColumn]);
        if (!fen)
            ++m_unreadable;
        // A level not in the list maps to levels.size(), the extra slot; with levels A and B, an
        // award of level C lands in slot 2.
        const qsizetype level = levelOf(fields[at + LevelColumn]);
        ++teacher.levelCounts[level];
        teacher.sum.amountFen += fen.value_or(0);
        m_levelAmounts[level] += fen.value_or(0);
    }

    // Staff without an award get a teacher with zero counts; an empty name is skipped so no
    // nameless teacher appears.
    void addStaff(const QStringList &names)
    {
        for (const QString &name : names) {
            if (!name.isEmpty())
                teacherNamed(gbk::encode(name));
        }
    }

    ReportSums result(const QHash<QString, QString> &posts) const;

private:
    struct Teacher
    {
        TeacherSum sum;
        QByteArray post;
        QList<qint64> levelCounts; // the last entry counts levels that are not in the list
    };

    // The reference points into m_teachers and is only good until the next insertion, which is why
    // add looks up its teacher only once.
    Teacher &teacherNamed(const QByteArray &name)
    {
        auto found = m_index.constFind(name);
        if (found != m_index.constEnd())
            return m_teachers[*found];
        m_index.insert(name, m_teachers.size());
        Teacher &teacher = m_teachers.emplace_back();
        teacher.sum.name = gbk::decodeLenient(name);
        teacher.levelCounts.fill(0, m_levels.size() + 1);
        return teacher;
    }

    qsizetype levelOf(const QByteArray &level) { return m_levelIndex.value(level, m_levels.size()); }

    QStringList m_levels;
    QHash<QByteArray, qsizetype> m_levelIndex;
    QHash<QByteArray, qsizetype> m_index;
    QList<Teacher> m_teachers;
    QList<qint64> m_levelAmounts;
    qint64 m_unreadable = 0;
};

ReportSums Summer::result(const QHash<QString, QString> &posts) const
{
    ReportSums sums;
    sums.levels = m_levels;
    // The extra slot becomes a visible level only when used, so a period with only known levels
    // gets no empty 其他等级 column.
    const bool other =
        std::any_of(m_teachers.begin(), m_teachers.end(), [](const Teacher &t) { return t.levelCounts.last() > 0; });
    if (other)
        sums.levels.append(OtherLevel);
    sums.totals.name = TotalsName;
    sums.totals.levelCounts.fill(0, sums.levels.size());
    // When OtherLevel is not appended, the last slot of m_levelAmounts is zero and is left out.
    for (qsizetype level = 0; level < sums.levels.size(); ++level)
        sums.levelAmountsFen.append(m_levelAmounts.value(level));
    sums.unreadableAmounts = m_unreadable;
    sums.teachers.reserve(m_teachers.size());
    for (const Teacher &teacher : m_teachers) {
        TeacherSum sum = teacher.sum;
        sum.post = gbk::decodeLenient(teacher.post);
        // The roster's post fills in only where the reply gave none, as for staff added without an
        // award.
        if (sum.post.isEmpty())
            sum.post = posts.value(sum.name);
        for (qsizetype level = 0; level < sums.levels.size(); ++level) {
            sum.levelCounts.append(teacher.levelCounts.value(level));
            sums.totals.levelCounts[level] += sum.levelCounts.last();
        }
        sums.totals.count += sum.count;
        sums.totals.amountFen += sum.amountFen;
        sums.teachers.append(std::move(sum));
    }
    // Largest amount first; teachers with equal amounts, say two at 50000 fen, are ordered by
    // nameBefore.
    std::sort(sums.teachers.begin(), sums.teachers.end(), [](const TeacherSum &a, const TeacherSum &b) {
        return a.amountFen != b.amountFen ? a.amountFen > b.amountFen : nameBefore(a.name, b.name);
    });
    return sums;
}

} // namespace

ReportSums sumAwards(const QList<QByteArray> &fields, const QStringList &levels, const QStringList &staff,
                     const QHash<QString, QString> &posts)
{
    Summer summer(levels);
    // Integer division drops a trailing incomplete row.
    const qsizetype rows = fields.size() / AwardColumnCount;
    for (qsizetype row = 0; row < rows; ++row)
        summer.add(fields, row);
    summer.addStaff(staff);
    return summer.result(posts);
}

QString unreadableAmountsNote(const ReportSums &sums)
{
    if (sums.unreadableAmounts == 0)
        return {};
    return QStringLiteral("%1 个奖项的金额不是数字，按 0 计").arg(sums.unreadableAmounts);
}

bool nameBefore(const QString &left, const QString &right)
{
    // Built once on first use; numeric mode puts 张2 before 张10.
    static const QCollator collator = [] {
        QCollator pinyin{QLocale(QLocale::Chinese, QLocale::China)};
        pinyin.setNumericMode(true);
        return pinyin;
    }();
    const int order = collator.compare(left, right);
    // When the collator ties, comparing code units keeps the order strict, so distinct names never
    // compare equal.
    return order != 0 ? order < 0 : left < right;
}

} // namespace awards
