#pragma once

#include "importcells.h"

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
};

// A row as it will be stored: the name cleaned as a typed one is, the name as written kept
// to tell the user what changed.
struct PreviewRow
{
    ImportRow row;
    QString writtenName;
};

PreviewRow previewRow(const ImportRow &read);

// Each row's problems, in words for the user; an empty list for a row without any. A name seen
// in an earlier row is marked on the later ones, so the first of them still goes in.
QList<QStringList> rowProblems(const QList<PreviewRow> &rows, const KnownValues &known);

} // namespace roster
