#pragma once

#include <QDate>
#include <QString>

// A semester code is the four-digit year in which the school year begins, then "A" (September to
// February) or "B" (March to August).
namespace semester {

QString codeOf(QDate date);

// The first four characters: the school year.
QString schoolYearOf(QStringView code);

bool isCode(QStringView text);

} // namespace semester
