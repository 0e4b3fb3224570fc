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
    return {};
}

QStringList journalPragmas(JournalMode mode)
{
    switch (mode) {
    case JournalMode::Rollback:
        return {u"PRAGMA journal_mode=DELETE"_s, u"PRAGMA synchronous=FULL"_s};
    case JournalMode::Wal:
        return {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=FULL"_s};
    case JournalMode::WalNormal:
        return {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=NORMAL"_s};
    }
    return {};
}
