#pragma once

#include <QString>

namespace awards {

// The line that pastes into eight spreadsheet cells, the seventh holding the sum.
QString statisticsText(const QString &teacher, const QString &semester, qint64 count, qint64 sum);

// The same line as the label shows it: the cells joined into one sentence that a narrow label
// wraps only at its spaces, never inside a word or a number.
QString statisticsLine(const QString &pastedText);

// Shown only for a picked teacher while the search stays on the current semester.
bool statisticsShown(const QString &selectedTeacher, const QString &searchSemester, const QString &currentSemester);

} // namespace awards
