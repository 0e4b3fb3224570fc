#pragma once

#include <QString>

#include <functional>

#include <xlsxwriter.h>

namespace exports {

struct WorkbookResult
{
    bool written = false;
    QString reason; // why not, for the user
};

// Writes a workbook next to `path` as "<path>.part" and renames it into place once complete, so a
// failure never leaves half a file under the chosen name.
WorkbookResult writeWorkbookFile(const QString &path, const std::function<lxw_error(lxw_workbook *)> &fill);

// Printed on A4 across, the sheet one page wide however many pages long: its columns stay whole.
void printOnePageWide(lxw_worksheet *sheet);

} // namespace exports

// The award exports were written against these names when they lived among them.
namespace awards {
using exports::printOnePageWide;
using exports::WorkbookResult;
using exports::writeWorkbookFile;
} // namespace awards
