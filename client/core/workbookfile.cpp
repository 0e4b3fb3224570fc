#include "workbookfile.h"

#include "partfile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace exports {

WorkbookResult writeWorkbookFile(const QString &path, const std::function<lxw_error(lxw_workbook *)> &fill)
{
    const QString partial = partPathOf(path);
    lxw_workbook *book = workbook_new(QFile::encodeName(partial).constData());
    if (!book)
        return {false, u"无法创建文件"_s};
    const lxw_error fillError = fill(book);
    const lxw_error closeError = workbook_close(book);
    const lxw_error error = fillError ? fillError : closeError;
    if (error) {
        QFile::remove(partial);
        return {false, QString::fromUtf8(lxw_strerror(error))};
    }
    const QString reason = movePartIntoPlace(path);
    return {reason.isEmpty(), reason};
}

} // namespace exports
