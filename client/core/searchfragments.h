#pragma once

#include <QString>

// The SQL fragments of the award search that the shell does not set itself (it sets the one
// semester and the own records, semesterFilterFor and authorFilterFor). Each begins with a space.
namespace awards {

// Both semesters of a school year.
QString yearFilter(const QString &year);
// Every semester; no record holds the reserved text.
QString allSemestersFilter();
// What searchSemester holds after "全部学年": never equal to a semester code.
QString allSemestersSearchSemester();

// Records of every author. Tests 姓名, as the stored statements always have.
QString allAuthorsFilter();

QString teacherFilter(const QString &name);
QString allTeachersFilter();

enum class SortKey
{
    Id,
    Name,
    Semester,
    Level
};
QString sortOrderFor(SortKey key);

} // namespace awards
