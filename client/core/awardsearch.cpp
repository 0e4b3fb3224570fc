/*
 * Keeps the SearchFilters fragments and the sort key in step with the search controls. Each
 * operation rewrites one or two fields, making fragment text with the awards and semester helpers.
 * searchSemester and selectedTeacher record what the semester and name fragments were made from.
 * showSemester and clearNameFilter change a fragment but leave its record alone.
 */
#include "awardsearch.h"

#include "semesterchoices.h"
#include "shellrequests.h"

AwardSearch::AwardSearch(QObject *parent) : QObject(parent) {}

void AwardSearch::reset()
{
    // sortBy comes first so that m_sortKey and sortOrder agree, and selectedTeacher is left as it
    // was.
    sortBy(awards::SortKey::Id);
    clearNameFilter();
}

void AwardSearch::showSemester(const QString &semester)
{
    m_filters.semesterFilter = semesterFilterFor(semester);
}

void AwardSearch::showOwnRecords(const QString &user)
{
    m_filters.authorFilter = authorFilterFor(user);
}

void AwardSearch::showAllAuthors()
{
    m_filters.authorFilter = awards::allAuthorsFilter();
}

void AwardSearch::chooseSemester(const QString &semester)
{
    showSemester(semester);
    m_filters.searchSemester = semester;
}

void AwardSearch::chooseYear(const QString &year)
{
    m_filters.semesterFilter = awards::yearFilter(year);
    m_filters.searchSemester = year;
}

void AwardSearch::chooseAllSemesters()
{
    m_filters.semesterFilter = awards::allSemestersFilter();
    m_filters.searchSemester = awards::allSemestersSearchSemester();
}

void AwardSearch::pickTeacher(const QString &name)
{
    m_filters.nameFilter = awards::teacherFilter(name);
    m_filters.selectedTeacher = name;
}

void AwardSearch::chooseAllTeachers()
{
    clearNameFilter();
    m_filters.selectedTeacher.clear();
}

void AwardSearch::sortBy(awards::SortKey key)
{
    m_sortKey = key;
    m_filters.sortOrder = awards::sortOrderFor(key);
}

void AwardSearch::clearNameFilter()
{
    m_filters.nameFilter = awards::allTeachersFilter();
}

void AwardSearch::refillSemesters(const QString &currentSemester)
{
    const QStringList codes = searchSemesterCodes(currentSemester);
    // If the codes are A and B and currentSemester is C, searchSemester becomes A; an empty list
    // gives empty text through value(0).
    m_filters.searchSemester = codes.contains(currentSemester) ? currentSemester : codes.value(0);
    Q_EMIT semestersRefilled();
}
