#include "rostergrid.h"

using namespace Qt::StringLiterals;

QList<QStringList> rosterGridRows(const QString &text)
{
    QString cells = text;
    cells.replace(u"\r\n"_s, u"\t"_s);
    cells.replace(u'\n', u'\t'); // an edit box hands its lines over with LF alone
    // The line end of the last row became a TAB; it must not make an empty cell.
    const qsizetype lastTab = cells.indexOf(u'\t', qMax<qsizetype>(0, cells.size() - 2));
    if (lastTab >= 0)
        cells.remove(lastTab, 1);

    const QStringList all = cells.split(u'\t');
    QList<QStringList> rows;
    for (qsizetype first = RosterGridColumns; first + RosterGridColumns <= all.size(); first += RosterGridColumns)
        rows.append(all.mid(first, RosterGridColumns));
    return rows;
}
