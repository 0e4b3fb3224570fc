#pragma once

#include "workbookfile.h"

class AwardTableModel;

namespace awards {

// Writes the column titles and every row of the model to an .xlsx file. Ids and amounts go in
// as numbers so that a spreadsheet can add them up. The file appears only when complete.
WorkbookResult writeAwardWorkbook(const QString &path, const AwardTableModel &model);

} // namespace awards
