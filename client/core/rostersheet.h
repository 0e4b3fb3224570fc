#pragma once

#include "importvalues.h"
#include "sheetcells.h"

namespace roster {

struct SheetRoster
{
    QList<ImportRow> rows;
    QList<qint64> rowNumbers; // each row's number in the sheet
    QString error;            // empty when the sheet is a roster
};

// The sheet's first row is its header; its columns are matched to the template's eight by their
// titles, in any order (兼任工作 and 管理密码, as the roster page calls them, count too). Cells are
// trimmed. A missing 权限 column gives "无", a missing 密码 column the name (whose initials are
// the default password), a missing or blank 年度 or 录入者 the values above; other missing
// columns are empty.
SheetRoster rosterFromSheet(const sheets::SheetRead &sheet, const MissingColumnValues &missing);

} // namespace roster
