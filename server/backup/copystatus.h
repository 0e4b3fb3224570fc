#pragma once

#include <QString>

// What the person setting up is told of the daily copies: the last good copy, whether the second
// place has it, and what went wrong with the last try.
struct CopyState
{
    bool known = false; // the copies there were looked at
    QString lastGood; // the copy's file name; empty while none is known
    qint64 size = 0;
    QString secondFolder;  // empty: none named
    bool secondHas = false;
    QString secondProblem; // why the second place lacks it; empty when it was not tried
    QString trouble;       // why the last copy failed; empty after a good one
};

// One line, starting "备份情况：" and ending with "。", for a desk, the console and the terminal.
QString copyStatusText(const CopyState &state);

// "12.3 MB", or KB below a megabyte.
QString copySizeText(qint64 bytes);
