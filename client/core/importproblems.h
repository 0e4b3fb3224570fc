#pragma once

#include "importvalues.h"

#include <QSet>
#include <QStringList>

namespace roster {

// What a row from a file is checked against.
struct KnownValues
{
    // The work categories; a list still empty (not yet read from the server) checks nothing.
    QStringList posts;
    QStringList groups;
    QStringList duties;
    QSet<QString> rosterNames; // names already on the current semester's roster
    QString semester;          // the current semester; empty checks nothing
};

// A row of a file as the sheet gives it, and where the sheet shows it.
struct PreviewRow
{
    ImportRow written;
    qint64 sheetRow = 0;
};

// The row as it is stored: the name cleaned as a typed one is, the 年度 as chosen.
ImportRow storedRow(const ImportRow &written, const QString &semester, OtherSemester choice);

struct RowMarks
{
    QStringList problems; // the row is left out unless the user ticks it
    QStringList notes;    // the user is told, and the row goes in
};

// Each row's problems and notes, in words for the user. A name seen in an earlier row is marked
// on the later ones, so the first of them still goes in. A value longer than the database holds
// is a problem, found here rather than by the server one row a second later.
QList<RowMarks> markRows(const QList<PreviewRow> &rows, const KnownValues &known, OtherSemester choice);

} // namespace roster
