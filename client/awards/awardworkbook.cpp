/*
 * Writes the award table into an .xlsx workbook through libxlsxwriter, on one sheet with a bold,
 * frozen title row and one spreadsheet row per model row. writeCell picks a number or a string for
 * each cell. writeRows fills the sheet and stops at the first write that fails. writeAwardWorkbook
 * checks the row count first, then hands writeRows to writeWorkbookFile.
 */
#include "awardworkbook.h"

#include "awardreply.h"
#include "awardtablemodel.h"

#include <QRegularExpression>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace awards {
namespace {

constexpr int CellTextLimit = 32767; // the most a spreadsheet cell holds

bool isNumberColumn(int column)
{
    return column == IdColumn || column == AmountColumn;
}

bool isPlainNumber(const QString &text)
{
    static const QRegularExpression number(u"^-?[0-9]{1,15}(\\.[0-9]+)?$"_s);
    return number.match(text).hasMatch();
}

lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QString &text, lxw_format *format)
{
    if (isNumberColumn(column) && isPlainNumber(text))
        return worksheet_write_number(sheet, row, column, text.toDouble(), format);
    // Longer text is cut to the cell's limit rather than failing the write.
    return worksheet_write_string(sheet, row, column, text.left(CellTextLimit).toUtf8().constData(), format);
}

lxw_error writeRows(lxw_workbook *book, const AwardTableModel &model)
{
    lxw_worksheet *sheet = workbook_add_worksheet(book, u"奖励列表"_s.toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    if (!sheet || !bold)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    format_set_bold(bold);
    // The title row stays on screen while the rows scroll under it.
    worksheet_freeze_panes(sheet, 1, 0);
    worksheet_set_column(sheet, NameColumn, AuthorColumn, 12, nullptr);
    worksheet_set_column(sheet, AwardNameColumn, AwardNameColumn, 30, nullptr);
    const QStringList &titles = awardColumnTitles();
    for (int column = 0; column < AwardColumnCount; ++column) {
        if (const lxw_error error = writeCell(sheet, 0, lxw_col_t(column), titles[column], bold))
            return error;
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < AwardColumnCount; ++column) {
            // Row + 1, because sheet row 0 holds the titles.
            if (const lxw_error error =
                    writeCell(sheet, lxw_row_t(row + 1), lxw_col_t(column), model.cell(row, column), nullptr))
                return error;
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

WorkbookResult writeAwardWorkbook(const QString &path, const AwardTableModel &model)
{
    // The titles take one row, so rowCount rows need indexes up to rowCount, and that must stay
    // below LXW_ROW_MAX; 10 rows, for example, end at index 10.
    if (model.rowCount() >= LXW_ROW_MAX)
        return {false, u"行数超过了表格文件的上限"_s};
    return writeWorkbookFile(path, [&model](lxw_workbook *book) { return writeRows(book, model); });
}

} // namespace awards
