#include "importproblems.h"

#include "namecleaning.h"
#include "pinyin.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace roster {
namespace {

constexpr int NameColumn = 0;

void checkChoice(QStringList &problems, const QString &title, const QString &value, const QStringList &known)
{
    if (known.isEmpty() || known.contains(value))
        return;
    problems.append(value.isEmpty() ? title + u"为空"_s : u"%1“%2”不在工作类别表中"_s.arg(title, value));
}

QStringList nameProblems(const PreviewRow &row)
{
    const QString &name = row.row[NameColumn];
    if (row.writtenName.isEmpty())
        return {u"姓名为空"_s};
    if (pinyinInitials(name).isEmpty())
        return {u"姓名须为汉字"_s};
    if (name != row.writtenName)
        return {u"姓名“%1”含有多余字符，存为“%2”"_s.arg(row.writtenName, name)};
    return {};
}

} // namespace

PreviewRow previewRow(const ImportRow &read)
{
    PreviewRow preview{read, read[NameColumn]};
    preview.row[NameColumn] = removeNameCharacters(read[NameColumn], NameCharacters::Full);
    return preview;
}

QList<QStringList> rowProblems(const QList<PreviewRow> &rows, const KnownValues &known)
{
    QList<QStringList> problems;
    QHash<QString, qsizetype> firstRowOf;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const ImportRow &row = rows[at].row;
        QStringList &found = problems.emplace_back(nameProblems(rows[at]));
        checkChoice(found, u"职务"_s, row[1], known.posts);
        checkChoice(found, u"学科组"_s, row[2], known.groups);
        checkChoice(found, u"兼任"_s, row[3], known.duties);
        const QString &name = row[NameColumn];
        if (name.isEmpty())
            continue;
        if (const auto first = firstRowOf.constFind(name); first != firstRowOf.cend())
            found.append(u"与第 %1 行重名"_s.arg(*first + 1));
        else
            firstRowOf.insert(name, at);
        if (known.rosterNames.contains(name))
            found.append(u"本学期名单中已有此人"_s);
    }
    return problems;
}

} // namespace roster
