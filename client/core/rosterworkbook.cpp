/*
 * Writes roster lines to a one-sheet .xlsx. writeRosterWorkbook checks the row count, stable-sorts
 * a copy by name, and hands writeLines to exports::writeWorkbookFile with the open workbook.
 * writeLines writes a bold header row and then each line's seven exported fields as text. It stops
 * at the first library error and returns it.
 */
#include "rosterworkbook.h"

#include "reportsums.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace roster {
namespace {

// Longer texts are cut to this length rather than refused.
constexpr int CellTextLimit = 32767; // the most a spreadsheet cell holds

// The template's columns but 密码, by their place in a roster line.
constexpr std::array ExportedFields{field::Name,     field::Post,   field::Group, field::Duty,
                                    field::Semester, field::Author, field::Right};

lxw_error writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QString &text, lxw_format *format)
{
    // Every value is text, so a semester such as 2017 or a long number stays as it was.
    return worksheet_write_string(sheet, row, column, text.left(CellTextLimit).toUtf8().constData(), format);
}

lxw_error writeLines(lxw_workbook *book, const QList<RosterLine> &lines)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, u"教师名单"_s.toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    // Either failure is reported as a memory error.
    if (!sheet || !bold)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    format_set_bold(bold);
    worksheet_freeze_panes(sheet, 1, 0);
    exports::printOnePageWide(sheet);
    worksheet_repeat_rows(sheet, 0, 0); // the header on every printed page
    // Width 12 for columns 0 through 6, the seven exported fields.
    worksheet_set_column(sheet, 0, lxw_col_t(ExportedFields.size() - 1), 12, nullptr);
    const QStringList titles{u"姓名"_s, u"职务"_s, u"学科组"_s, u"兼任"_s, u"年度"_s, u"录入者"_s, u"权限"_s};
    for (lxw_col_t column = 0; column < ExportedFields.size(); ++column) {
        if (const lxw_error error = writeText(sheet, 0, column, titles[column], bold))
            return error;
    }
    for (qsizetype at = 0; at < lines.size(); ++at) {
        for (lxw_col_t column = 0; column < ExportedFields.size(); ++column) {
            if (const lxw_error error =
                    writeText(sheet, lxw_row_t(at + 1), column, lines[at][ExportedFields[column]], nullptr))
                return error;
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

exports::WorkbookResult writeRosterWorkbook(const QString &path, const QList<RosterLine> &lines)
{
    // The header takes row 0, so the lines fill rows 1 to size. Refusing at LXW_ROW_MAX keeps the
    // last row index below it.
    if (lines.size() >= qsizetype(LXW_ROW_MAX))
        return {false, u"行数超过了表格文件的上限"_s};
    QList<RosterLine> sorted = lines;
    // Stable, so lines whose names compare equal keep the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RosterLine &left, const RosterLine &right) {
        return awards::nameBefore(left[field::Name], right[field::Name]);
    });
    return exports::writeWorkbookFile(path, [&sorted](lxw_workbook *book) { return writeLines(book, sorted); });
}

} // namespace roster
