/*
 * Paints the report into a PDF through a QPainter on a QPdfWriter set to 72 dpi, so every length
 * is in points on an A4 page. paint() opens the first page, lays out the table rows with page
 * breaks, adds the unreadable-amounts note and the signature line, then starts a new page for the
 * level chart and as many teacher-chart pages as the teachers need. startPage bumps m_page before
 * heading(), which stamps each page with the title, the heading fields and the page number.
 * writeReportPdf paints into a part file and moves it into place only after painting succeeded.
 */
#include "reportpdf.h"

#include "partfile.h"
#include "reportcharts.h"
#include "reportfont.h"
#include "reportmade.h"
#include "reporttablemodel.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace awards {
namespace {

// Everything is laid out in points on A4 portrait.
constexpr qreal PageWidth = 595;
constexpr qreal PageHeight = 842;
constexpr qreal Margin = 40;
// HeadingHeight covers the 26-point title, the info line from 30 to 50 and the rule drawn 54
// points below the margin.
constexpr qreal HeadingHeight = 62;
constexpr qreal FooterHeight = 24;
constexpr qreal TitleRowHeight = 30;
constexpr qreal RowHeight = 16;
constexpr qreal SignatureHeight = 70;
constexpr qreal BarPitchOnPaper = 22;
constexpr qreal LabelPointsOnPaper = 9; // small enough for the names to fit their bars
constexpr qreal LevelChartHeight = 220;
constexpr qreal ChartFrameOnPaper = 110;

// The body runs from 40 + 62 = 102 points down to 842 − 40 − 24 = 778, leaving 676 points per page
// for rows and charts.
constexpr qreal bodyTop()
{
    return Margin + HeadingHeight;
}

constexpr qreal bodyBottom()
{
    return PageHeight - Margin - FooterHeight;
}

class PdfPainter
{
public:
    PdfPainter(QPdfWriter &writer, const ReportTableModel &table, const ReportHeading &heading)
        : m_writer(writer), m_table(table), m_heading(heading)
    {
    }

    bool paint();

private:
    void startPage(bool first);
    void heading();
    QList<qreal> columnWidths() const;
    // The height of a row whose cells wrap to fit their columns; `least` or more.
    qreal rowHeight(const QStringList &cells, const QFont &font, qreal least) const;
    void tableRow(qreal top, qreal height, const QStringList &cells, bool header);
    void table();
    void signatures(qreal top);
    void charts();

    QPdfWriter &m_writer;
    const ReportTableModel &m_table;
    const ReportHeading &m_heading;
    QPainter m_painter;
    // startPage increments this before heading() prints it, so the first page shows 1.
    int m_page = 0;
};

bool PdfPainter::paint()
{
    // If the painter cannot begin, nothing is drawn and writeReportPdf removes the part file.
    if (!m_painter.begin(&m_writer))
        return false;
    startPage(true);
    table();
    charts();
    return m_painter.end();
}

void PdfPainter::startPage(bool first)
{
    // The writer opens with one page already, so only later pages call newPage.
    if (!first)
        m_writer.newPage();
    ++m_page;
    heading();
}

void PdfPainter::heading()
{
    m_painter.setPen(Qt::black);
    m_painter.setFont(cjkFont(16));
    m_painter.drawText(QRectF(Margin, Margin, PageWidth - 2 * Margin, 26), Qt::AlignHCenter | Qt::AlignVCenter,
                       u"教职工奖励汇总"_s);
    m_painter.setFont(cjkFont(10));
    const QString line = u"学年：%1　　学期：%2　　统计时间：%3"_s.arg(m_heading.schoolYear, m_heading.semester,
                                                                       madeTimeText(m_heading.made));
    m_painter.drawText(QRectF(Margin, Margin + 30, PageWidth - 2 * Margin, 20), Qt::AlignLeft | Qt::AlignVCenter, line);
    // Same rectangle as the info line, aligned right, so the page number shares that row.
    m_painter.drawText(QRectF(Margin, Margin + 30, PageWidth - 2 * Margin, 20), Qt::AlignRight | Qt::AlignVCenter,
                       u"第 %1 页"_s.arg(m_page));
    m_painter.drawLine(QPointF(Margin, Margin + 54), QPointF(PageWidth - Margin, Margin + 54));
}

QList<qreal> PdfPainter::columnWidths() const
{
    const int levels = m_table.amountColumn() - ReportTableModel::FirstLevelColumn;
    // The fixed columns take 64 + 84 + 40 + 72 = 260 of the 515 points between margins; with three
    // levels, each level column gets 255 / 3 = 85. With no levels none are added and the division
    // is skipped.
    const qreal fixed = 64 + 84 + 40 + 72;
    const qreal level = levels > 0 ? (PageWidth - 2 * Margin - fixed) / levels : 0;
    QList<qreal> widths{64, 84, 40};
    for (int at = 0; at < levels; ++at)
        widths.append(level);
    widths.append(72);
    return widths;
}

qreal PdfPainter::rowHeight(const QStringList &cells, const QFont &font, qreal least) const
{
    const QList<qreal> widths = columnWidths();
    const QFontMetricsF metrics(font, &m_writer);
    qreal height = least;
    for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column) {
        // Each cell is measured at its column width less 4 points of padding, with the page height
        // as room, and the 4 points are added back; a cell wrapping to three 11-point lines gives
        // 37, beating RowHeight 16.
        const QRectF cell(0, 0, widths[column] - 4, PageHeight);
        height = std::max(height, metrics.boundingRect(cell, Qt::TextWordWrap, cells[column]).height() + 4);
    }
    return height;
}

void PdfPainter::tableRow(qreal top, qreal height, const QStringList &cells, bool header)
{
    const QList<qreal> widths = columnWidths();
    qreal left = Margin;
    // Texts beyond the number of widths are dropped, so nothing is drawn past the last column.
    for (qsizetype column = 0; column < cells.size() && column < widths.size(); ++column) {
        const QRectF cell(left + 2, top, widths[column] - 4, height);
        // Cells from CountColumn on hold numbers and align right; title cells always align left.
        const bool number = !header && column >= ReportTableModel::CountColumn;
        m_painter.drawText(cell, (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap,
                           cells[column]);
        left += widths[column];
    }
    // A grey hairline closes each row, and the pen goes back to black for the next text.
    m_painter.setPen(QPen(Qt::gray, 0.5));
    m_painter.drawLine(QPointF(Margin, top + height), QPointF(PageWidth - Margin, top + height));
    m_painter.setPen(Qt::black);
}

void PdfPainter::table()
{
    QFont bold = cjkFont(9);
    bold.setBold(true);
    const QStringList titles = m_table.titles();
    qreal top = bodyTop();
    // The title height is measured once and reused on every page that repeats the titles.
    const qreal titleHeight = rowHeight(titles, bold, TitleRowHeight);
    m_painter.setFont(bold);
    tableRow(top, titleHeight, titles, true);
    top += titleHeight;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const QStringList cells = m_table.rowTexts(row);
        const QFont font = m_table.isTotalsRow(row) ? bold : cjkFont(9);
        const qreal height = rowHeight(cells, font, RowHeight);
        // A row that would cross bodyBottom moves to a new page under repeated titles; the bold
        // font is set again because heading() left its own font in place.
        if (top + height > bodyBottom()) {
            startPage(false);
            top = bodyTop();
            m_painter.setFont(bold);
            tableRow(top, titleHeight, titles, true);
            top += titleHeight;
        }
        m_painter.setFont(font);
        tableRow(top, height, cells, false);
        top += height;
    }
    // The note and the signatures need SignatureHeight, 70 points; with less room left they go to
    // the top of a new page.
    if (top + SignatureHeight > bodyBottom()) {
        startPage(false);
        top = bodyTop();
    }
    // Whoever signs sees what the screen said: some amounts were counted as nothing.
    if (const QString note = unreadableAmountsNote(m_table.sums()); !note.isEmpty()) {
        m_painter.setFont(cjkFont(9));
        m_painter.drawText(QRectF(Margin, top + 2, PageWidth - 2 * Margin, 18), Qt::AlignLeft | Qt::AlignVCenter,
                           u"注：其中 "_s + note + u"。"_s);
    }
    // The signatures sit 24 points below the last row, below the note's 18-point line, which
    // starts 2 points down.
    signatures(top + 24);
}

void PdfPainter::signatures(qreal top)
{
    m_painter.setFont(cjkFont(10));
    m_painter.drawText(QRectF(Margin, top, PageWidth - 2 * Margin, 20), Qt::AlignLeft | Qt::AlignVCenter,
                       u"制表人：______________　　审核人：______________　　签发日期：______________"_s);
}

void PdfPainter::charts()
{
    const ReportSums &sums = m_table.sums();
    // The charts always start on a page of their own, after the table's last page.
    startPage(false);
    qreal top = bodyTop();
    levelChart(sums, LabelPointsOnPaper)
        .paint(m_painter, QRectF(Margin, top, PageWidth - 2 * Margin, LevelChartHeight));
    top += LevelChartHeight + 10;
    qsizetype first = 0;
    // Being a do-while, the loop paints one teacher chart even when there are no teachers, with
    // count 0.
    do {
        // Bars that fit below top: on the first chart page top is 102 + 220 + 10 = 332, so (778 −
        // 332 − 110) / 22 gives 15 bars; on later pages (778 − 102 − 110) / 22 gives 25.
        const auto room = qsizetype((bodyBottom() - top - ChartFrameOnPaper) / BarPitchOnPaper);
        const qsizetype count = std::min(room, sums.teachers.size() - first);
        const qreal height = count * BarPitchOnPaper + ChartFrameOnPaper;
        teacherChart(sums, first, count, LabelPointsOnPaper)
            .paint(m_painter, QRectF(Margin, top, PageWidth - 2 * Margin, height));
        first += count;
        if (first < sums.teachers.size()) {
            startPage(false);
            top = bodyTop();
        }
    } while (first < sums.teachers.size());
}

} // namespace

PdfResult writeReportPdf(const QString &path, const ReportTableModel &table, const ReportHeading &heading)
{
    // Painting goes to partPathOf(path), so the file at path is replaced only through
    // movePartIntoPlace after a complete paint.
    const QString partial = partPathOf(path);
    bool painted = false;
    {
        // The writer lives in this inner block, so it is destroyed before the part file is removed
        // or moved.
        QPdfWriter writer(partial);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72); // one unit a point, so fonts in points and the layout agree
        writer.setTitle(u"教职工奖励汇总 "_s + heading.schoolYear + u' ' + heading.semester);
        writer.setCreator(u"Tavrelo"_s);
        PdfPainter painter(writer, table, heading);
        painted = painter.paint();
    }
    if (!painted) {
        QFile::remove(partial);
        return {false, u"无法创建文件"_s};
    }
    const QString reason = movePartIntoPlace(path);
    // An empty reason from movePartIntoPlace counts as written.
    return {reason.isEmpty(), reason};
}

} // namespace awards
