#pragma once

#include "importcells.h"

#include <QString>

struct ClientState;
struct SearchFilters;

// The request texts of the roster page, the import and the name lists. Values typed by a user
// or copied from a spreadsheet have their quotes doubled before they stand between quotes.
namespace roster {

// The values of one roster entry as the edit group gives them. The name is already cleaned.
struct RosterEntry
{
    QString name;
    QString post;
    QString group;
    QString duty;
    QString semester;
    QString author;
    QString right;
    QString password;
};

// The password an entry gets when none is typed: the initials of its cleaned name.
QString defaultPassword(const QString &cleanedName);

// select * from 教师名单表 followed by the search's semester filter and name filter, in entry order.
QString readRosterRequest(const SearchFilters &filters);

QString addRosterRequest(const RosterEntry &entry, const ClientState &state);

// 权限 is never part of a change. An empty password leaves the stored one as it is.
QString modifyRosterRequest(const QString &key, const RosterEntry &entry, const ClientState &state);

QString deleteRosterRequest(const QString &key, const ClientState &state);

// One imported row: the 密码 cell becomes the initials of its Chinese characters, and the
// semester stands where a single entry carries its password.
QString importRosterRequest(const ImportRow &row, const ClientState &state);

QString workCategoriesRequest();

// The distinct names of the school year of currentSemester.
QString nameListRequest(const ClientState &state);

// The distinct names of currentSemester whose post is 非职务教师.
QString noPostNamesRequest(const ClientState &state);

} // namespace roster
