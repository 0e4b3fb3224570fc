#pragma once

#include <QDateTime>
#include <QString>

namespace awards {

// "2018年1月20日 8:05": the moment the report's figures were read, as the page, the workbook and
// the PDF give it.
QString madeTimeText(const QDateTime &made);

// The page's line beside the figures: when they were made, and whether awards were written since;
// empty before any figures.
QString madeNote(const QDateTime &made, bool outOfDate);

} // namespace awards
