#pragma once

#include "searchfragments.h"

#include <QObject>
#include <QString>

// The fragments a read adds to its select, each beginning with a space, and what they were made from.
struct SearchFilters
{
    QString semesterFilter;
    QString authorFilter;
    QString nameFilter;
    QString sortOrder;
    QString selectedTeacher; // the teacher picked in the list, empty for every teacher
    QString searchSemester;  // the semester or year the semester filter selects
};

// The award search: the one owner of the semester, name, author and sort fragments that the award
// read (and the roster read) sends. Controls and pages change them only through these operations.
class AwardSearch final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AwardSearch)

public:
    explicit AwardSearch(QObject *parent = nullptr);

    const SearchFilters &filters() const { return m_filters; }
    // The order sortOrder stands for.
    awards::SortKey sortKey() const { return m_sortKey; }

    // Start-up: every name, in id order.
    void reset();
    // The semester the user works in, without touching searchSemester (login, greeting, 编辑记录).
    void showSemester(const QString &semester);
    void showOwnRecords(const QString &user);
    void showAllAuthors();

    // The choices of the search controls.
    void chooseSemester(const QString &semester);
    void chooseYear(const QString &year);
    void chooseAllSemesters();
    void pickTeacher(const QString &name);
    void chooseAllTeachers();
    void sortBy(awards::SortKey key);
    // Every name again; the picked teacher stays picked (a roster read ignores the pick).
    void clearNameFilter();

    // searchSemester follows the current semester; the controls refill from semestersRefilled().
    void refillSemesters(const QString &currentSemester);

Q_SIGNALS:
    void semestersRefilled();

private:
    SearchFilters m_filters;
    awards::SortKey m_sortKey = awards::SortKey::Id;
};
