#pragma once

#include "sheetcells.h"

namespace sheets {

// The first sheet of an old-format workbook (BIFF8 in a compound document), read by libfreexl.
SheetRead readXls(const QString &path);

} // namespace sheets
