#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The name of a day's copy of the database, 2017年9月1日.mdb, and the day a name stands for.
namespace copynames {

QString fileName(QDate day);

// The day only when the name is exactly what fileName() makes for it: a leading zero, another
// suffix, a half-written ".part", a path or a day that does not exist is not a copy's name, so
// nothing else in the folder is ever taken for a copy.
std::optional<QDate> dayOf(const QString &fileName);

} // namespace copynames
