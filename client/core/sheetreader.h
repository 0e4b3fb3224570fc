#pragma once

#include "sheetcells.h"

namespace sheets {

// The first sheet of an .xlsx, .xls or .csv file. Workbooks are told by their first bytes, so a
// workbook saved under the other suffix still reads; anything else must be named .csv.
SheetRead readSheet(const QString &path);

} // namespace sheets
