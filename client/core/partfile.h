#pragma once

#include <QString>

namespace exports {

// Exports are written to "<path>.part" first; a reader of `path` never sees half a file.
QString partPathOf(const QString &path);

// Puts the finished part file in place of `path`, replacing an older file in one step. On
// failure the part file is removed, an older file kept, and the reason, for the user,
// returned; empty on success.
QString movePartIntoPlace(const QString &path);

} // namespace exports

// The award exports were written against these names when they lived among them.
namespace awards {
using exports::movePartIntoPlace;
using exports::partPathOf;
} // namespace awards
