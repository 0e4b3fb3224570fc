#pragma once

#include <QString>
#include <QStringList>

// The six entries of 组合框_服务器学期 for a calendar year Y: (Y+1)A, (Y+1)B, YA, YB, (Y-1)A, (Y-1)B.
QStringList serverSemesterChoices(int calendarYear);

// The semester entries of the award search for the current semester's school year Y:
// YA, YB, (Y-1)A, (Y-1)B, (Y-2)A, (Y-2)B.
QStringList searchSemesterCodes(const QString &currentSemester);
// The years of the award search: Y, Y-1, Y-2.
QStringList searchYears(const QString &currentSemester);
