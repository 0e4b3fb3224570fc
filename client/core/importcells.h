#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace roster {

constexpr int ImportColumnCount = 8;
// 姓名, 职务, 学科组, 兼任, 年度, 录入者, 权限, 密码, exactly as copied.
using ImportRow = std::array<QString, ImportColumnCount>;
namespace cell {
enum : int
{
    Name,
    Post,
    Group,
    Duty,
    Semester,
    Author,
    Right,
    Password
};
} // namespace cell

// The complete rows of a spreadsheet selection copied with its header row: cells separated by
// tabs, rows ended by CR LF (or a bare LF, as spreadsheets on this platform copy them). The first
// eight cells are the header; cells after the last complete row are dropped.
QList<ImportRow> importRows(QStringView copiedText);

} // namespace roster
