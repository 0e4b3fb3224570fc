#pragma once

#include <QDateTime>
#include <QString>

class ReportTableModel;

namespace awards {

struct ReportHeading
{
    QString schoolYear; // "2017"
    QString semester;   // "第一学期（2017A）" or "全年"
    QDateTime made;     // when the figures were read
};

struct PdfResult
{
    bool written = false;
    QString reason;
};

// The report on A4 pages ready to print and sign: the table with its totals row and signature
// lines, then the charts; every page carries the school year, the semester and when the figures
// were read.
// Written to "<path>.part" and renamed when complete.
PdfResult writeReportPdf(const QString &path, const ReportTableModel &table, const ReportHeading &heading);

} // namespace awards
