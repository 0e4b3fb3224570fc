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
    return choice == OtherSemester::AsWritten ? row[cell::Semester] : currentSemester;
}

bool namesOtherSemester(const ImportRow &row, const QString &currentSemester)
{
    return row[cell::Semester] != currentSemester;
}

} // namespace roster
