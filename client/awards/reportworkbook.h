#pragma once

#include "reportsums.h"
#include "workbookfile.h"

#include <QDateTime>

namespace awards {

// The report as a workbook: the sheet "奖励汇总" with the table (numbers as numbers, the totals
// row as SUM formulas, the header frozen) and the sheet "图表" with the per-teacher and per-level
// charts as the spreadsheet's own charts. `title` names the period in the print header; `made`, when
// the figures were read, stands under the table and in the print header.
WorkbookResult writeReportWorkbook(const QString &path, const ReportSums &sums, const QString &title,
                                   const QDateTime &made);

} // namespace awards
