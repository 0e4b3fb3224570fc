#include "importvalues.h"

namespace roster {

void fillBlankCells(ImportRow &row, const MissingColumnValues &missing)
{
    if (row[cell::Semester].trimmed().isEmpty())
        row[cell::Semester] = missing.semester;
    if (row[cell::Author].trimmed().isEmpty())
        row[cell::Author] = missing.author;
}

QString storedSemester(const ImportRow &row, const QString &currentSemester, OtherSemester choice)
{
    // Before the server has named its semester there is nothing to put the row into.
    return choice == OtherSemester::AsWritten || currentSemester.isEmpty() ? row[cell::Semester] : currentSemester;
}

bool namesOtherSemester(const ImportRow &row, const QString &currentSemester)
{
    return row[cell::Semester] != currentSemester;
}

} // namespace roster
