/*
 * Writes the roster template with libxlsxwriter. writeWorkbook fills one sheet with the header and
 * the sample rows at the path it is given. writeRosterTemplate points it at a ".part" file and
 * swaps that file into place only after it is complete, so a failed write leaves the existing
 * template untouched.
 */
#include "rostertemplate.h"

#include <QFile>

#include <xlsxwriter.h>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

struct SampleRow
{
    const char *name;
    const char *duty;
    double year;
};

constexpr const char *Header[] = {"姓名", "职务", "年度"};
constexpr SampleRow Rows[] = {
    {"张三", "校长", 2017}, {"李四", "教导", 2017}, {"王五", "教师", 2017}, {"赵六", "教师", 2017}};

// The path as bytes the library can open: UTF-8 on Windows, the system's file-name encoding
// elsewhere.
QByteArray nativeName(const QString &path)
{
#if defined(Q_OS_WIN)
    return path.toUtf8(); // the library widens UTF-8 names itself
#else
    return QFile::encodeName(path);
#endif
}

TemplateWriteResult failure(const QString &reason)
{
    return {false, reason};
}

TemplateWriteResult writeWorkbook(const QString &path)
{
    lxw_workbook *workbook = workbook_new(nativeName(path).constData());
    if (workbook == nullptr)
        return failure(u"无法创建文件 %1"_s.arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Sheet1");
    for (lxw_col_t column = 0; column < std::size(Header); ++column)
        worksheet_write_string(sheet, 0, column, Header[column], nullptr);
    lxw_row_t row = 1;
    for (const SampleRow &sample : Rows) {
        worksheet_write_string(sheet, row, 0, sample.name, nullptr);
        worksheet_write_string(sheet, row, 1, sample.duty, nullptr);
        worksheet_write_number(sheet, row, 2, sample.year, nullptr);
        ++row;
    }
    // libxlsxwriter assembles and writes the file in workbook_close, so its result decides
    // success; the results of the earlier write calls are not looked at.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return failure(u"无法写入文件 %1：%2"_s.arg(path, QString::fromUtf8(lxw_strerror(closed))));
    return {true, {}};
}

} // namespace

QString rosterTemplatePath(const QString &runDirectory)
{
    return runDirectory + u"/server/导入教师名单模板.xls"_s;
}

TemplateWriteResult writeRosterTemplate(const QString &path)
{
    const QString partial = path + u".part"_s;
    // A leftover .part from an earlier failed run is removed so the new workbook starts from
    // nothing.
    QFile::remove(partial);
    const TemplateWriteResult written = writeWorkbook(partial);
    if (!written.ok) {
        QFile::remove(partial);
        return written;
    }
    // QFile::rename does not overwrite an existing file, so the old template is deleted first;
    // between these two steps the path holds no file.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(partial);
        return failure(u"无法替换文件 %1，它可能正被其他程序打开"_s.arg(path));
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return failure(u"无法写入文件 %1"_s.arg(path));
    }
    return {true, {}};
}
