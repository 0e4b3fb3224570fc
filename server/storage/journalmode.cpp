#include "journalmode.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

struct Named
{
    JournalMode mode;
    QString name;
};

const Named Names[] = {
    {JournalMode::Rollback, u"rollback"_s},
    {JournalMode::Wal, u"wal"_s},
    {JournalMode::WalNormal, u"wal-normal"_s},
};

} // namespace

std::optional<JournalMode> journalModeNamed(const QString &name)
{
    // An empty name means none was given and picks the default; an unknown name gives nothing.
    if (name.isEmpty())
        return DefaultJournalMode;
    for (const Named &named : Names) {
        if (named.name == name)
            return named.mode;
    }
    return std::nullopt;
}

QString journalModeName(JournalMode mode)
{
    for (const Named &named : Names) {
        if (named.mode == mode)
            return named.name;
    }
    // Only a mode missing from the table gives an empty name.
    return {};
}

QStringList journalPragmas(JournalMode mode)
{
    const QString journal =
        mode == JournalMode::Rollback ? u"PRAGMA journal_mode=DELETE"_s : u"PRAGMA journal_mode=WAL"_s;
    return {journal, synchronousPragma(mode)};
}

QString synchronousPragma(JournalMode mode)
{
    // Only wal-normal relaxes syncing; rollback and plain wal keep synchronous=FULL.
    return mode == JournalMode::WalNormal ? u"PRAGMA synchronous=NORMAL"_s : u"PRAGMA synchronous=FULL"_s;
}
