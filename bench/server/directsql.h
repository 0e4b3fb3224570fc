#pragma once

#include <QByteArray>
#include <QString>

// The floor: a statement run directly on the database file in this process, every value of every
// row read as text and joined with the reply's separator.
struct DirectTiming
{
    double milliseconds = 0; // median of the runs
    qsizetype bytes = 0;     // of the joined text
};

DirectTiming timeDirectQuery(const QString &databaseFile, const QString &sql, const QString &separator, int runs);
