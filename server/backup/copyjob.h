#pragma once

#include "keptcopies.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the daily copy goes: the server's own folder for copies and, when one is named, a second
// place on another disk, a USB drive or a share.
struct CopyPlaces
{
    QString database;        // the open school.mdb
    QString serverDirectory; // whose owner and mode a remade folder for copies gets
    QString folder;          // DB_BAK/
    QString secondFolder;    // empty: none
    // Tests only: called with each new copy's file before it is checked.
    std::function<void(const QString &file)> beforeCheck;
};

// What one run found. A copy counts once it is checked and has its day's name.
struct CopyRun
{
    enum class Second
    {
        NotNamed,
        Put,    // the second place holds the day's copy
        Missed, // it could not be reached or written: secondProblem says why
    };

    bool made = false; // the day's checked copy is in the folder (made now or earlier)
    QString problem;   // why not
    QString name;      // the copy's file name
    qint64 size = 0;
    Second second = Second::NotNamed;
    QString secondProblem;
    QStringList pruned;       // the copies deleted in the folder
    QStringList prunedThere;  // and at the second place
    QString pruneProblem;  // why copies that should go were kept
};

// The day's copy, on the calling thread, whatever it takes: SQLite's consistent copy of the open
// database through a read-only connection of its own (the server's connection goes on meanwhile),
// written under a temporary name, synced, opened read-only and checked, and only then given the
// day's name; then the same file at the second place in the same way; then the copies the rule
// lets go, in each place that holds the day's good copy. With `makeLocal` false, the day's copy
// already made is put in the second place (a catch-up) and the pruning follows. With no rule (its
// settings could not be read) nothing is deleted.
CopyRun runDailyCopy(const CopyPlaces &places, QDate day, bool makeLocal, const std::optional<KeepRule> &rule);

// What is there already, for the status at start: the newest copy in the folder that passes the
// check, and whether the second place holds a file of its name and size. Nothing is written.
CopyRun surveyCopies(const CopyPlaces &places);
