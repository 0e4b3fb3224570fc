#pragma once

#include "sheetcells.h"

#include <QByteArray>

namespace sheets {

// A CSV file as a spreadsheet program saves it: UTF-8 (with or without its mark) or GBK, told
// apart by which of them the bytes are; commas, or tabs when the first line has no comma.
SheetRead readCsv(const QString &path);
SheetRead parseCsv(const QByteArray &bytes);

} // namespace sheets
