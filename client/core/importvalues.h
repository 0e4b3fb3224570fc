#pragma once

#include "importcells.h"

namespace roster {

// What a 年度 or 录入者 the sheet does not give becomes: a missing column and a blank cell alike.
struct MissingColumnValues
{
    QString semester; // the current semester
    QString author;   // the initializer's name, as for an entry added by hand
};

// Where a row whose 年度 names another semester goes. A roster exported last semester and
// imported again belongs to this one, so that is where it goes unless the user says otherwise.
enum class OtherSemester
{
    IntoThisSemester,
    AsWritten
};

// A blank 年度 or 录入者 cell takes the value above: a row stored without them shows nowhere.
void fillBlankCells(ImportRow &row, const MissingColumnValues &missing);

// The 年度 the row is stored with.
QString storedSemester(const ImportRow &row, const QString &currentSemester, OtherSemester choice);

// Whether the row's own 年度 names a semester other than the current one.
bool namesOtherSemester(const ImportRow &row, const QString &currentSemester);

} // namespace roster
