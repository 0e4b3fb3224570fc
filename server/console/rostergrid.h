#pragma once

#include <QList>
#include <QStringList>

// Cells of a roster copied from a spreadsheet (TAB between cells, CR LF or LF between rows), the first
// eight cells taken as the header of an eight-column roster and dropped, the rest cut into rows
// of eight. Cells that do not fill a last row of eight are left out.
inline constexpr int RosterGridColumns = 8;

QList<QStringList> rosterGridRows(const QString &text);
