#pragma once

// Open files (sockets included) the process may hold.
namespace descriptors {

// Raises the soft limit to the hard one; the limit now in force, or 0 where there is none to read.
int raiseLimit();

// Connections the server may hold with that limit, leaving room for its own files (the database
// and its journal, the log, the daily copy, Qt's own) and never more than a school needs.
int connectionCapFor(int limit);

} // namespace descriptors
