#pragma once

struct ServerPaths;

// server_setup.ini holds the initialization password and school.mdb the password hashes, and
// each daily copy the same: none of them is anybody else's to read. A folder laid out by hand or
// by a script under the usual umask left them readable by all; the server takes the group's and
// others' rights away from any of its own such files at start. A mode that gives others nothing
// (the service's 0640) is left as it is; links are left alone. Nothing is logged: the log's lines
// are the school's work, and the mode is the one the files should have had from the start.
void keepServerFilesPrivate(const ServerPaths &paths);
