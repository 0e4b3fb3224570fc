/*
 * Writes xlsxwriter workbooks through a partial file that is renamed into place once complete, and
 * sets a sheet's print layout.
 */
#include "workbookfile.h"

#include "fopenname.h"
#include "partfile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace exports {

WorkbookResult writeWorkbookFile(const QString &path, const std::function<lxw_error(lxw_workbook *)> &fill)
{
    const QString partial = partPathOf(path);
    // Made first, so that a name the ANSI code page cannot spell has a short form to hand over.
    QByteArray narrow;
    if (QFile part(partial); part.open(QIODevice::WriteOnly))
        narrow = fopenName(partial);
    // An empty name means the partial file could not be created or named, so no workbook is
    // started and the partial file is removed.
    lxw_workbook *book = narrow.isEmpty() ? nullptr : workbook_new(narrow.constData());
    if (!book) {
        QFile::remove(partial);
        return {false, u"无法创建文件"_s};
    }
    const lxw_error fillError = fill(book);
    // The book is closed even after a failed fill, which frees it; the fill's error is reported in
    // preference to the close's.
    const lxw_error closeError = workbook_close(book);
    const lxw_error error = fillError ? fillError : closeError;
    if (error) {
        QFile::remove(partial);
        return {false, QString::fromUtf8(lxw_strerror(error))};
    }
    const QString reason = movePartIntoPlace(path);
    return {reason.isEmpty(), reason};
}

void printOnePageWide(lxw_worksheet *sheet)
{
    constexpr uint8_t A4 = 9;
    worksheet_set_paper(sheet, A4);
    worksheet_set_landscape(sheet);
    worksheet_fit_to_pages(sheet, 1, 0);
}

} // namespace exports
