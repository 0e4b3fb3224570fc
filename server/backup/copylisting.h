#pragma once

#include <QString>

struct ServerPaths;

// `--list-copies`: the copies in DB_BAK/ and at the second place, newest first, each with its
// size and whether it passes the check a restore makes, so the one to restore can be chosen.
QString listCopies(const ServerPaths &paths, const QString &secondFolder);
