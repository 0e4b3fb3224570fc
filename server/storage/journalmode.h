#pragma once

#include <QString>

#include <optional>

// How school.mdb commits: SQLite's journal and sync settings, applied at every open.
enum class JournalMode
{
    Rollback,  // journal_mode=DELETE, synchronous=FULL: works on any file system
    Wal,       // journal_mode=WAL, synchronous=FULL
    WalNormal, // journal_mode=WAL, synchronous=NORMAL: a power cut may undo the last commits
};

constexpr JournalMode DefaultJournalMode = JournalMode::Wal;

// The names in server_setup.ini: "rollback", "wal", "wal-normal"; empty is the default.
std::optional<JournalMode> journalModeNamed(const QString &name);
QString journalModeName(JournalMode mode);

// The pragmas that put a connection in `mode`, in order.
QStringList journalPragmas(JournalMode mode);
// The last of them, the one that holds for its connection only: a file in write-ahead mode stays
// in it, whoever opens it.
QString synchronousPragma(JournalMode mode);
