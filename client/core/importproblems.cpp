/*
 * Checks each imported row as it would be stored and words the findings for the user. storedRow
 * cleans the name and settles the 年度. markRows then gathers name, category, length, duplicate and
 * roster problems into one list and semester remarks into another, one pair per row in row order.
 * Quoted values pass through visibleText with a limit of 40.
 */
#include "importproblems.h"

#include "namecleaning.h"
#include "pinyin.h"
#include "schema.h"
#include "visibletext.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace roster {
namespace {

constexpr qsizetype QuotedLimit = 40; // a value quoted in a mark keeps the column readable

QString quotedValue(const QString &value)
{
    return u"“"_s + visibleText(value, QuotedLimit) + u"”"_s;
}

void checkChoice(QStringList &problems, const QString &title, const QString &value, const QStringList &known)
{
    // An empty known list means nothing has been read yet, so the cell is not checked. Against a
    // list that has been read, an empty cell is reported as empty.
    if (known.isEmpty() || known.contains(value))
        return;
    problems.append(value.isEmpty() ? title + u"为空"_s : title + quotedValue(value) + u"不在工作类别表中"_s);
}

QStringList nameProblems(const QString &written, const QString &stored)
{
    if (written.isEmpty())
        return {u"姓名为空"_s};
    if (pinyinInitials(stored).isEmpty())
        return {u"姓名须为汉字"_s};
    // Each check returns on its first finding, so a row gets at most one name problem.
    if (stored != written)
        return {u"姓名%1含有多余字符，存为%2"_s.arg(quotedValue(written), quotedValue(stored))};
    return {};
}

// The stored values the database would refuse, by their column's title.
void checkLengths(QStringList &problems, const ImportRow &stored)
{
    static const std::array<QString, ImportColumnCount> titles{u"姓名"_s, u"职务"_s,   u"学科组"_s, u"兼任"_s,
                                                               u"年度"_s, u"录入者"_s, u"权限"_s,   u"密码"_s};
    for (int column = 0; column < ImportColumnCount; ++column) {
        // The password cell is measured after pinyinInitials; every other cell is measured as it
        // stands.
        const qsizetype length =
            column == cell::Password ? pinyinInitials(stored[column]).size() : stored[column].size();
        if (length > schema::MaxTextLength)
            problems.append(
                u"%1过长（%2 个字符，最多 %3 个）"_s.arg(titles[column]).arg(length).arg(schema::MaxTextLength));
    }
}

QStringList semesterNotes(const QString &written, const KnownValues &known, OtherSemester choice)
{
    // There is no note while the semester is unknown or the cell already matches it. The wording
    // depends on whether the row keeps its own 年度.
    if (known.semester.isEmpty() || written == known.semester)
        return {};
    const QString current = visibleText(known.semester, QuotedLimit);
    if (choice == OtherSemester::AsWritten)
        return {u"年度%1不是本学期 %2"_s.arg(quotedValue(written), current)};
    return {u"表中年度为%1，存入本学期 %2"_s.arg(quotedValue(written), current)};
}

} // namespace

ImportRow storedRow(const ImportRow &written, const QString &semester, OtherSemester choice)
{
    ImportRow stored = written;
    stored[cell::Name] = removeNameCharacters(written[cell::Name], NameCharacters::Full);
    stored[cell::Semester] = storedSemester(written, semester, choice);
    return stored;
}

QList<RowMarks> markRows(const QList<PreviewRow> &rows, const KnownValues &known, OtherSemester choice)
{
    QList<RowMarks> marks;
    QHash<QString, qint64> firstRowOf;
    for (const PreviewRow &row : rows) {
        const ImportRow stored = storedRow(row.written, known.semester, choice);
        RowMarks &found = marks.emplace_back();
        found.problems = nameProblems(row.written[cell::Name], stored[cell::Name]);
        checkChoice(found.problems, u"职务"_s, stored[cell::Post], known.posts);
        checkChoice(found.problems, u"学科组"_s, stored[cell::Group], known.groups);
        checkChoice(found.problems, u"兼任"_s, stored[cell::Duty], known.duties);
        checkLengths(found.problems, stored);
        found.notes = semesterNotes(row.written[cell::Semester], known, choice);
        const QString &name = stored[cell::Name];
        // An empty name already carries its problem and is left out of the duplicate and roster
        // checks.
        if (name.isEmpty())
            continue;
        // Only the first row of each name is recorded. So if sheet rows 3, 7 and 9 share a name,
        // rows 7 and 9 get 与第 3 行重名 and row 3 gets no duplicate mark.
        if (const auto first = firstRowOf.constFind(name); first != firstRowOf.cend())
            found.problems.append(u"与第 %1 行重名"_s.arg(*first));
        else
            firstRowOf.insert(name, row.sheetRow);
        if (known.rosterNames.contains(name))
            found.problems.append(u"本学期名单中已有此人"_s);
    }
    return marks;
}

} // namespace roster
