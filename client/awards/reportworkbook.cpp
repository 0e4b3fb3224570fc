/*
 * Writes the award report into an xlsx workbook with libxlsxwriter. writeReportWorkbook checks the
 * row limit, then, in the callback it hands to writeWorkbookFile, adds the table sheet and the
 * chart sheet, sets the print header and page fit, and lets TableWriter fill the table.
 * TableWriter writes the titles, one row per teacher, a totals row of SUM formulas, optional notes
 * below it and the column widths, keeping the first library error it meets. writeCharts then
 * writes a level table and places two bar charts whose series point at cells on both sheets, so it
 * needs the amount column that TableWriter computed.
 */
#include "reportworkbook.h"

#include "reportamount.h"
#include "reportmade.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace awards {
namespace {

const QString TableSheet = u"奖励汇总"_s;
const QString ChartSheet = u"图表"_s;
constexpr lxw_row_t HeaderRow = 0;
constexpr lxw_row_t FirstDataRow = 1;
// Columns 0 and 1 hold name and post, and the level columns start at 3. The amount column follows
// the last level, so with 4 levels it is column 7.
constexpr lxw_col_t CountColumn = 2;
constexpr lxw_col_t FirstLevelColumn = 3;
constexpr double ChartHeight = 288; // libxlsxwriter's default chart size in pixels
// Used with the x scale to work out how many columns the teacher chart covers.
constexpr double ChartWidth = 480;

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// "A1"-style name of a cell, for formulas and ranges.
QString cellName(lxw_row_t row, lxw_col_t column)
{
    // LXW_MAX_CELL_NAME_LENGTH is the library's bound for a cell name, so the buffer fits any row
    // and column it accepts.
    char name[LXW_MAX_CELL_NAME_LENGTH];
    lxw_rowcol_to_cell(name, row, column);
    return QString::fromLatin1(name);
}

// An absolute one-column range on a named sheet, used as a chart series formula. For example,
// sheet 图表, rows 1 to 3, column 1 gives ='图表'!$B$2:$B$4. The name is quoted so the whole sheet
// name is read as one.
QString sheetRange(const QString &sheet, lxw_row_t firstRow, lxw_col_t column, lxw_row_t lastRow)
{
    char range[LXW_MAX_CELL_RANGE_LENGTH];
    lxw_rowcol_to_range_abs(range, firstRow, column, lastRow, column);
    return u"='"_s + sheet + u"'!"_s + QString::fromLatin1(range);
}

// The five cell formats of the table sheet; a null format means the default.
struct Formats
{
    lxw_format *header = nullptr;
    lxw_format *money = nullptr;
    lxw_format *totalText = nullptr;
    lxw_format *totalCount = nullptr;
    lxw_format *totalMoney = nullptr;
};

// Header and total cells are bold. The header gets a thin bottom border and the totals a thin top
// border. Both money formats show two decimals with thousands separators, so 12345 shows as
// 12,345.00. The formats belong to the workbook.
Formats makeFormats(lxw_workbook *book)
{
    Formats f{workbook_add_format(book), workbook_add_format(book), workbook_add_format(book),
              workbook_add_format(book), workbook_add_format(book)};
    for (lxw_format *bold : {f.header, f.totalText, f.totalCount, f.totalMoney})
        format_set_bold(bold);
    format_set_bottom(f.header, LXW_BORDER_THIN);
    for (lxw_format *money : {f.money, f.totalMoney})
        format_set_num_format(money, "#,##0.00");
    for (lxw_format *total : {f.totalText, f.totalCount, f.totalMoney})
        format_set_top(total, LXW_BORDER_THIN);
    return f;
}

// Holds references to the sums and formats, so both must outlive it. write() fills the sheet and
// error() reports the first failure of any write.
class TableWriter
{
public:
    // With 3 levels and 10 teachers, the amount column is 6 and the totals row is 11, the row
    // straight after the last teacher.
    TableWriter(lxw_worksheet *sheet, const ReportSums &sums, const Formats &formats, const QString &made)
        : m_sheet(sheet), m_sums(sums), m_formats(formats), m_made(made),
          m_amountColumn(FirstLevelColumn + sums.levels.size()), m_totalsRow(FirstDataRow + sums.teachers.size())
    {
    }

    lxw_col_t amountColumn() const { return m_amountColumn; }

    void write()
    {
        QStringList titles{u"姓名"_s, u"职务"_s, u"奖励数"_s};
        titles += m_sums.levels;
        titles += u"总金额(元)"_s;
        for (lxw_col_t column = 0; column < titles.size(); ++column)
            text(HeaderRow, column, titles[column], m_formats.header);
        // Teachers keep the order of sums.teachers, starting at row 1.
        for (qsizetype at = 0; at < m_sums.teachers.size(); ++at)
            teacher(lxw_row_t(FirstDataRow + at), m_sums.teachers[at]);
        totals();
        // The time and the note stand two and three rows below the totals, leaving one blank row
        // between.
        if (!m_made.isEmpty())
            text(m_totalsRow + 2, 0, u"统计时间："_s + m_made, nullptr);
        if (const QString note = unreadableAmountsNote(m_sums); !note.isEmpty())
            text(m_totalsRow + 3, 0, u"注：其中 "_s + note + u"。"_s, nullptr);
        // Freezes the titles row so it stays in view while the teachers scroll.
        worksheet_freeze_panes(m_sheet, FirstDataRow, 0);
        worksheet_set_column(m_sheet, 0, 0, 12, nullptr);
        worksheet_set_column(m_sheet, 1, 1, 16, nullptr);
        worksheet_set_column(m_sheet, CountColumn, CountColumn, 8, nullptr);
        for (qsizetype at = 0; at < m_sums.levels.size(); ++at) {
            // The width is twice the level name's length plus 2, never below 10: a 6-character
            // name gets 14.
            const double width = std::max<qsizetype>(10, m_sums.levels[at].size() * 2 + 2);
            worksheet_set_column(m_sheet, lxw_col_t(FirstLevelColumn + at), lxw_col_t(FirstLevelColumn + at), width,
                                 nullptr);
        }
        worksheet_set_column(m_sheet, m_amountColumn, m_amountColumn, 14, nullptr);
    }

    lxw_error error() const { return m_error; }

private:
    // Only the first error is kept, and later writes still run, so one failing cell does not stop
    // the rest of the sheet.
    void keep(lxw_error error)
    {
        if (!m_error)
            m_error = error;
    }

    void text(lxw_row_t row, lxw_col_t column, const QString &value, lxw_format *format)
    {
        // libxlsxwriter takes UTF-8 C strings. The temporary from utf8() lives to the end of the
        // full expression, so constData stays valid for the call.
        keep(worksheet_write_string(m_sheet, row, column, utf8(value).constData(), format));
    }

    void teacher(lxw_row_t row, const TeacherSum &sum)
    {
        text(row, 0, sum.name, nullptr);
        text(row, 1, sum.post, nullptr);
        keep(worksheet_write_number(m_sheet, row, CountColumn, double(sum.count), nullptr));
        for (qsizetype at = 0; at < sum.levelCounts.size(); ++at)
            keep(worksheet_write_number(m_sheet, row, lxw_col_t(FirstLevelColumn + at), double(sum.levelCounts[at]),
                                        nullptr));
        // Amounts are kept in fen and written as yuan with the money format.
        keep(worksheet_write_number(m_sheet, row, m_amountColumn, fenToYuan(sum.amountFen), m_formats.money));
    }

    // Formulas, so the sheet still adds up after someone corrects a cell; the stored results
    // show in readers that do not calculate.
    void totals()
    {
        text(m_totalsRow, 0, TotalsName, m_formats.totalText);
        // The empty string is written only so the total format's top border also runs under column
        // 1.
        text(m_totalsRow, 1, QString(), m_formats.totalText);
        const TeacherSum &total = m_sums.totals;
        sum(CountColumn, double(total.count), m_formats.totalCount);
        for (qsizetype at = 0; at < total.levelCounts.size(); ++at)
            sum(lxw_col_t(FirstLevelColumn + at), double(total.levelCounts[at]), m_formats.totalCount);
        sum(m_amountColumn, fenToYuan(total.amountFen), m_formats.totalMoney);
    }

    // Writes =SUM from the first data row to the row above the totals and stores `result` as the
    // cached value. With 10 teachers in column C, that is =SUM(C2:C11) in sheet row 12.
    void sum(lxw_col_t column, double result, lxw_format *format)
    {
        QString formula = u"=SUM(%1:%2)"_s.arg(cellName(FirstDataRow, column), cellName(m_totalsRow - 1, column));
        if (m_totalsRow == FirstDataRow)
            formula = u"=0"_s; // no teacher: SUM over an empty range is not a range
        keep(worksheet_write_formula_num(m_sheet, m_totalsRow, column, utf8(formula).constData(), format, result));
    }

    lxw_worksheet *m_sheet;
    const ReportSums &m_sums;
    const Formats &m_formats;
    QString m_made;
    lxw_col_t m_amountColumn;
    lxw_row_t m_totalsRow;
    lxw_error m_error = LXW_NO_ERROR;
};

// Returns null when the library cannot add the chart; the callers turn that into an allocation
// error.
lxw_chart *barChart(lxw_workbook *book, const QString &title, const QString &categories, const QString &values)
{
    lxw_chart *chart = workbook_add_chart(book, LXW_CHART_BAR);
    if (!chart)
        return nullptr;
    lxw_chart_series *series = chart_add_series(chart, utf8(categories).constData(), utf8(values).constData());
    // There is only one series, so the legend is turned off below and the name shows in the
    // chart's data.
    chart_series_set_name(series, "金额(元)");
    chart_title_set_name(chart, utf8(title).constData());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
    // A bar chart's categories run up its vertical axis (y_axis here): reversed, the first and
    // largest stands at the top, and the value axis, crossing at the last category, stays below.
    chart_axis_set_reverse(chart->y_axis);
    chart_axis_set_crossing_max(chart->y_axis);
    return chart;
}

// Writes the level table at A1 of the chart sheet, which the level chart reads. It then places the
// teacher chart at column D and the level chart to its right. It returns the first chart creation
// or insertion error.
lxw_error writeCharts(lxw_workbook *book, lxw_worksheet *sheet, const ReportSums &sums, lxw_col_t amountColumn)
{
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    worksheet_write_string(sheet, 0, 0, "奖励等级", bold);
    worksheet_write_string(sheet, 0, 1, "金额(元)", bold);
    // levels and levelAmountsFen are indexed together, so levelAmountsFen needs at least as many
    // entries as levels.
    for (qsizetype at = 0; at < sums.levels.size(); ++at) {
        worksheet_write_string(sheet, lxw_row_t(1 + at), 0, utf8(sums.levels[at]).constData(), nullptr);
        worksheet_write_number(sheet, lxw_row_t(1 + at), 1, fenToYuan(sums.levelAmountsFen[at]), nullptr);
    }
    worksheet_set_column(sheet, 0, 0, 14, nullptr);
    worksheet_set_column(sheet, 1, 1, 12, nullptr);

    // Column 3 leaves column C empty between the level table and the first chart.
    auto levelsColumn = lxw_col_t(3);
    // Without a teacher the chart's range would hold only the totals row.
    if (!sums.teachers.isEmpty()) {
        // With 10 teachers this is row 10, so the range stops just above the totals row 11.
        const auto lastTeacher = lxw_row_t(FirstDataRow + sums.teachers.size() - 1);
        lxw_chart *teachers =
            barChart(book, u"每位教师的奖励总金额（元）"_s, sheetRange(TableSheet, FirstDataRow, 0, lastTeacher),
                     sheetRange(TableSheet, FirstDataRow, amountColumn, lastTeacher));
        if (!teachers)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        lxw_chart_options tall{};
        tall.x_scale = 1.5;
        // Each teacher gets 18 pixels plus 100 more, never below the default height. 30 teachers
        // give (540+100)/288 ≈ 2.22, while 5 teachers stay at 1.
        tall.y_scale = std::max(1.0, (double(sums.teachers.size()) * 18 + 100) / ChartHeight);
        if (const lxw_error error = worksheet_insert_chart_opt(sheet, 0, levelsColumn, teachers, &tall))
            return error;
        // Moves past the teacher chart, taking 64 pixels per column. 480×1.5/64 = 11.25, plus 1,
        // so 3 + 12.25 is cut to column 15.
        levelsColumn = lxw_col_t(levelsColumn + (ChartWidth * tall.x_scale) / 64 + 1);
    }
    // With no level, the range still spans row 1 so it stays a valid range. With 4 levels it
    // covers rows 1 to 4, the rows written above.
    const lxw_row_t lastLevel = lxw_row_t(std::max<qsizetype>(sums.levels.size(), 1));
    lxw_chart *levels = barChart(book, u"各奖励等级的金额（元）"_s, sheetRange(ChartSheet, 1, 0, lastLevel),
                                 sheetRange(ChartSheet, 1, 1, lastLevel));
    if (!levels)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_chart_options wide{};
    wide.x_scale = 1.2;
    // 30 pixels per level plus 100: 8 levels give 340/288 ≈ 1.18.
    wide.y_scale = std::max(1.0, (double(sums.levels.size()) * 30 + 100) / ChartHeight);
    wide.x_offset = 10;
    return worksheet_insert_chart_opt(sheet, 0, levelsColumn, levels, &wide);
}

} // namespace

// An invalid `made` leaves the time out of both the print header and the table.
WorkbookResult writeReportWorkbook(const QString &path, const ReportSums &sums, const QString &title,
                                   const QDateTime &made)
{
    const QString madeText = made.isValid() ? madeTimeText(made) : QString();
    // Refuses sums whose last teacher row would reach LXW_ROW_MAX, before any file work starts.
    if (FirstDataRow + sums.teachers.size() >= LXW_ROW_MAX)
        return {false, u"行数超过了表格文件的上限"_s};
    return writeWorkbookFile(path, [&](lxw_workbook *book) {
        // The chart series refer to both sheets by TableSheet and ChartSheet, so these names must
        // match the ones used in sheetRange.
        lxw_worksheet *table = workbook_add_worksheet(book, utf8(TableSheet).constData());
        lxw_worksheet *charts = workbook_add_worksheet(book, utf8(ChartSheet).constData());
        if (!table || !charts)
            return LXW_ERROR_MEMORY_MALLOC_FAILED;
        // &C and &R are header codes: the title is centred and the time sits at the right.
        QString header = u"&C"_s + title;
        if (!madeText.isEmpty())
            header += u"&R统计时间："_s + madeText;
        worksheet_set_header(table, utf8(header).constData());
        printOnePageWide(table);
        printOnePageWide(charts);
        const Formats formats = makeFormats(book);
        TableWriter writer(table, sums, formats, madeText);
        writer.write();
        // Charts are added only when the table was written without an error.
        if (writer.error())
            return writer.error();
        return writeCharts(book, charts, sums, writer.amountColumn());
    });
}

} // namespace awards
