#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Amounts of the report are money to be paid, so they are summed exactly in fen (1/100 yuan)
// rather than cut to whole yuan as the statistics line does.
namespace awards {

// "150", " 150.5", "-20.25": the value in fen, a third decimal rounded half away from zero.
// Nothing for an empty text or one that is not a plain decimal number.
std::optional<qint64> amountInFen(QByteArrayView text);

// "350" for whole yuan, "350.50" otherwise.
QString fenText(qint64 fen);

// The amount in yuan, for charts and workbook cells.
double fenToYuan(qint64 fen);

} // namespace awards
