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

// A semester as people at a school say it, with the code the tables show: 2026A is
// "2026—2027学年秋季学期（2026A）", 2026B "2026—2027学年春季学期（2026B）". A text that is no code
// is returned as it is.
QString semesterTitle(const QString &code);
// The months a semester covers: "2026年9月至2027年2月" for 2026A, "2027年3月至8月" for 2026B; empty
// for a text that is no code.
QString semesterMonths(const QString &code);

// The question before the server's semester is changed, naming both semesters.
QString semesterChangeQuestion(const QString &currentSemester, const QString &chosenSemester);
