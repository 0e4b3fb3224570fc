/*
 * Opens the file once to read its first eight bytes, then picks a reader. A workbook's start or
 * suffix chooses .xlsx or .xls, and only the .csv suffix chooses CSV.
 */
#include "sheetreader.h"

#include "csvreader.h"
#include "xlsreader.h"
#include "xlsxreader.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace sheets {

SheetRead readSheet(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(u"无法打开文件"_s);
    const QByteArray start = file.read(8);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The byte tests come before the other suffix test, so an .xlsx named .xls still goes to
    // readXlsx. A file shorter than eight bytes fails both byte tests.
    if (start.startsWith("PK\x03\x04") || suffix == "xlsx"_L1)
        return readXlsx(path);
    if (start == QByteArray::fromHex("d0cf11e0a1b11ae1") || suffix == "xls"_L1)
        return readXls(path);
    // CSV is chosen by suffix alone.
    if (suffix == "csv"_L1)
        return readCsv(path);
    return refused(u"文件不是工作簿：请选择 .xlsx、.xls 或 .csv 文件"_s);
}

} // namespace sheets
