/*
 * Collects a sheet's cells into rows keyed by row index, then hands them out in row order with
 * numbers from 1. set drops blank and far-right cells. Once a new row would exceed the limit, set
 * refuses everything, and result turns that into the too-many-rows error rather than a partial
 * read.
 */
#include "sheetcells.h"

using namespace Qt::StringLiterals;

namespace sheets {

SheetRead refused(const QString &error)
{
    return {{}, {}, error};
}

QString tooManyRowsError()
{
    return u"表格超过 %1 行，请分成几个文件导入"_s.arg(MaxDataRows);
}

QString fileTooLargeError()
{
    return u"文件过大（超过 %1 MB），不是一份名单"_s.arg(MaxFileBytes / 1024 / 1024);
}

QString passwordError()
{
    return u"工作簿设有密码，请在表格程序中取消密码后再导入"_s;
}

bool SheetCells::set(quint32 row, quint32 column, const QString &text)
{
    if (m_tooMany)
        return false;
    // Blank and overflow-column cells are accepted but not stored, so a row of only blanks never
    // appears.
    if (column >= MaxColumns || text.trimmed().isEmpty())
        return true;
    auto at = m_rows.find(row);
    if (at == m_rows.end()) {
        // Checked only when a new row would start. With 5001 rows held (header plus MaxDataRows),
        // the next new row sets the flag.
        if (qsizetype(m_rows.size()) > MaxDataRows) {
            m_tooMany = true;
            // The rows are dropped because a refused sheet never returns them.
            m_rows.clear();
            return false;
        }
        at = m_rows.emplace(row, QStringList()).first;
    }
    QStringList &cells = at->second;
    // Pads with empty texts: column 3 of a new row gives "", "", "", text.
    while (cells.size() <= qsizetype(column))
        cells.append(QString());
    cells[column] = text;
    return true;
}

SheetRead SheetCells::result() const
{
    if (m_tooMany)
        return refused(tooManyRowsError());
    SheetRead read;
    read.rows.reserve(qsizetype(m_rows.size()));
    read.rowNumbers.reserve(qsizetype(m_rows.size()));
    // std::map iterates by ascending row, so rows come out in sheet order whatever order cells
    // were set in.
    for (const auto &[row, cells] : m_rows) {
        read.rows.append(cells);
        // Turns the 0-based index into the shown number. Widening to qint64 keeps the largest
        // quint32 row from wrapping.
        read.rowNumbers.append(qint64(row) + 1);
    }
    return read;
}

} // namespace sheets
