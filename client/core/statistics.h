#pragma once

#include <QString>

namespace awards {

// The line that pastes into eight spreadsheet cells, the seventh holding the sum.
QString statisticsText(const QString &teacher, const QString &semester, qint64 count, qint64 sum);

// Shown only for a picked teacher while the search stays on the current semester.
bool statisticsShown(const QString &selectedTeacher, const QString &searchSemester, const QString &currentSemester);

} // namespace awards
