/*
 * Flattens copied spreadsheet text into one tab-separated list of cells and cuts that list into
 * rows of eight cells.
 */
#include "importcells.h"

using namespace Qt::StringLiterals;

namespace roster {

QList<ImportRow> importRows(QStringView copiedText)
{
    QString text = copiedText.toString();
    text.replace(u"\r\n"_s, u"\t"_s);
    text.replace(u'\n', u'\t');
    if (text.endsWith(u'\t'))
        text.chop(1);
    if (text.isEmpty())
        return {};
    const QStringList cells = text.split(u'\t');
    QList<ImportRow> rows;
    // Starts at the ninth cell to skip the header. With 20 cells this gives one row, cells 8 to
    // 15, and drops the last four.
    for (qsizetype at = ImportColumnCount; at + ImportColumnCount <= cells.size(); at += ImportColumnCount) {
        ImportRow &row = rows.emplace_back();
        for (int column = 0; column < ImportColumnCount; ++column)
            row[column] = cells[at + column];
    }
    return rows;
}

} // namespace roster
