/*
 * Turns a read sheet into import rows. The header row is matched to the template's columns by
 * title. Each later row is then copied column by column, trimmed, and given its sheet row number
 * and default values. An empty sheet, a header without 姓名, or too many rows returns only an error
 * text.
 */
#include "rostersheet.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace roster {
namespace {

using namespace cell;

const QHash<QString, int> &headerTitles()
{
    // Two titles map to Duty and two to Password, so either spelling of the column is taken.
    static const QHash<QString, int> titles{{u"姓名"_s, Name},        {u"职务"_s, Post},     {u"学科组"_s, Group},
                                            {u"兼任"_s, Duty},        {u"兼任工作"_s, Duty}, {u"年度"_s, Semester},
                                            {u"录入者"_s, Author},    {u"权限"_s, Right},    {u"密码"_s, Password},
                                            {u"管理密码"_s, Password}};
    return titles;
}

// For each of the eight columns, the sheet's column or -1.
std::array<qsizetype, ImportColumnCount> matchHeader(const QStringList &header)
{
    std::array<qsizetype, ImportColumnCount> columns;
    columns.fill(-1);
    for (qsizetype at = 0; at < header.size(); ++at) {
        const int column = headerTitles().value(header[at].trimmed(), -1);
        // A title that appears twice takes its first column. Unknown titles give -1 and are
        // skipped.
        if (column >= 0 && columns[column] < 0)
            columns[column] = at;
    }
    return columns;
}

} // namespace

SheetRoster rosterFromSheet(const sheets::SheetRead &sheet, const MissingColumnValues &missing)
{
    const sheets::Rows &rows = sheet.rows;
    if (rows.isEmpty())
        return {{}, {}, u"表格是空的"_s};
    const std::array<qsizetype, ImportColumnCount> columns = matchHeader(rows.first());
    if (columns[Name] < 0)
        return {{}, {}, u"表格第一行中没有“姓名”列：请使用名单模板的标题行"_s};
    if (rows.size() - 1 > sheets::MaxDataRows)
        return {{}, {}, sheets::tooManyRowsError()};
    SheetRoster roster;
    for (qsizetype at = 1; at < rows.size(); ++at) {
        const QStringList &cells = rows[at];
        ImportRow &row = roster.rows.emplace_back();
        for (int column = 0; column < ImportColumnCount; ++column)
            row[column] = cells.value(columns[column]).trimmed();
        // Falls back to at + 1, the row's place counted from 1, when the sheet gave no number for
        // it.
        roster.rowNumbers.append(sheet.rowNumbers.value(at, at + 1));
        fillBlankCells(row, missing);
        // Only a column missing from the header gets this value. A present but blank cell stays as
        // the sheet and fillBlankCells leave it.
        if (columns[Right] < 0)
            row[Right] = u"无"_s;
        if (columns[Password] < 0)
            row[Password] = row[Name];
    }
    // Only rows below the header count, so a sheet of just the header row gets this error.
    if (roster.rows.isEmpty())
        roster.error = u"表格中只有标题行，没有名单"_s;
    return roster;
}

} // namespace roster
