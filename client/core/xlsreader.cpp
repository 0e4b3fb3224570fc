/*
 * Reads the first worksheet of an old-format workbook into SheetCells through libfreexl, after
 * checking the file's size, that it opens, and its leading signature. Each failure becomes a
 * refused SheetRead with a message for the user, and the XlsHandle closes the library handle on
 * every return.
 */
#include "xlsreader.h"

#include "fopenname.h"

#include <QFile>

#include <freexl.h>

using namespace Qt::StringLiterals;

namespace sheets {
namespace {

// Closes the workbook on every way out.
class XlsHandle
{
public:
    XlsHandle() = default;
    ~XlsHandle()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsHandle(const XlsHandle &) = delete;
    XlsHandle &operator=(const XlsHandle &) = delete;

    // freexl_open writes the new handle through this address, and the destructor then closes
    // whatever it left there.
    const void **out() { return &m_handle; }
    const void *get() const { return m_handle; }

private:
    const void *m_handle = nullptr;
};

const QByteArray CompoundMagic = QByteArray::fromHex("d0cf11e0a1b11ae1");

QString cellText(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        // Fifteen significant digits in 'g' form keep binary noise out, so a stored 0.1 prints as
        // 0.1, and whole doubles print without a point, 3.0 as 3.
        return QString::number(cell.value.double_value, 'g', 15);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    default:
        return {};
    }
}

QString openError(int code)
{
    // Only a missing file gets the open message; every other libfreexl failure is reported as a
    // damaged workbook.
    if (code == FREEXL_FILE_NOT_FOUND)
        return u"无法打开文件"_s;
    return u"工作簿已损坏，无法读取"_s;
}

} // namespace

SheetRead readXls(const QString &path)
{
    QFile file(path);
    if (file.size() > MaxFileBytes)
        return refused(fileTooLargeError());
    if (!file.open(QIODevice::ReadOnly))
        return refused(u"无法打开文件"_s);
    // Files without the compound-document signature are turned away before libfreexl sees them.
    if (file.read(CompoundMagic.size()) != CompoundMagic)
        return refused(u"文件不是 .xls 工作簿"_s);
    XlsHandle book;
    const QByteArray narrow = fopenName(path);
    if (narrow.isEmpty())
        return refused(u"无法打开文件"_s);
    if (const int code = freexl_open(narrow.constData(), book.out()); code != FREEXL_OK)
        return refused(openError(code));
    // libfreexl opens an encrypted workbook "successfully" without a handle.
    unsigned int protection = 0;
    if (!book.get() || (freexl_get_info(book.get(), FREEXL_BIFF_PASSWORD, &protection) == FREEXL_OK &&
                        protection == FREEXL_BIFF_OBFUSCATED))
        return refused(passwordError());
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(book.get(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(book.get(), &rows, &columns) != FREEXL_OK)
        return refused(u"工作簿中没有可读的工作表"_s);
    SheetCells cells;
    for (unsigned int row = 0; row < rows; ++row) {
        // Columns past MaxColumns are never read.
        for (unsigned short column = 0; column < columns && column < MaxColumns; ++column) {
            FreeXL_CellValue cell{};
            if (freexl_get_cell_value(book.get(), row, column, &cell) != FREEXL_OK)
                return refused(u"工作簿已损坏，无法读取"_s);
            // When SheetCells refuses a cell, reading stops, and what SheetCells holds decides the
            // result.
            if (!cells.set(row, column, cellText(cell)))
                return cells.result();
        }
    }
    return cells.result();
}

} // namespace sheets
