#pragma once

#include "sheetcells.h"

namespace sheets {

// The first sheet of an .xlsx workbook: the zip read by libzip, its parts by QXmlStreamReader.
// Shared strings, inline strings and numbers are read; formulas give their stored value.
SheetRead readXlsx(const QString &path);

} // namespace sheets
