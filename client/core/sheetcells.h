#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>

// The first sheet of a workbook or a CSV file as the import reads it: rows of texts, empty rows
// left out. A file is refused with a reason for the user rather than read in part.
namespace sheets {

constexpr qsizetype MaxDataRows = 5000; // rows below the header one import takes
constexpr quint32 MaxColumns = 256;     // what an old-format sheet holds; later columns are not read
constexpr qsizetype MaxFileBytes = qsizetype(32) * 1024 * 1024;

using Rows = QList<QStringList>;

struct SheetRead
{
    Rows rows;
    QList<qint64> rowNumbers; // each row's number as the sheet shows it, from 1
    QString error;            // empty when the rows were read
};

SheetRead refused(const QString &error);
QString tooManyRowsError();
QString fileTooLargeError();
QString passwordError();

// Collects cells in any order; a row with no text never becomes a row. It stops taking cells
// once more rows than a header and MaxDataRows have text, so a huge sheet costs little.
class SheetCells
{
public:
    // False once there are too many rows.
    bool set(quint32 row, quint32 column, const QString &text);
    bool tooManyRows() const { return m_tooMany; }
    SheetRead result() const;

private:
    std::map<quint32, QStringList> m_rows;
    bool m_tooMany = false;
};

} // namespace sheets
