#include "keptreplies.h"

#include "database.h"

namespace {

// Large replies are read rarely and would hold megabytes; the small tables are what desks repeat.
constexpr qsizetype MostBytes = 64 * 1024;
constexpr qsizetype MostReplies = 64;

} // namespace

std::optional<QByteArray> KeptReplies::find(const QString &key, quint64 arrival)
{
    dropIfChanged(arrival);
    const auto kept = m_replies.find(key);
    if (kept == m_replies.end())
        return std::nullopt;
    if (kept->written != m_database.writtenVersion(kept->table)) {
        m_replies.erase(kept);
        return std::nullopt;
    }
    return kept->reply;
}

void KeptReplies::keep(const QString &key, const QString &table, const QByteArray &reply)
{
    // Without its table a reply could not tell our writes to it.
    if (reply.size() > MostBytes || table.isEmpty())
        return;
    // No second look at the version: a change since find() looked, even one the reply already
    // shows, moves the version the next find() sees, and that drops this reply with the rest.
    if (m_replies.size() >= MostReplies)
        m_replies.clear();
    m_replies.insert(key, Kept{reply, table, m_database.writtenVersion(table)});
}

// Another program's commits are looked for once for all the requests that came before the look:
// the file as it was then, after they came, is a fair answer to each of them. A request that came
// later may follow a commit it knows of, and needs a look of its own.
void KeptReplies::dropIfChanged(quint64 arrival)
{
    const bool lookedSince = arrival != 0 && arrival <= m_lookedBefore;
    if (!lookedSince)
        m_lookedBefore = m_arrivals(); // counted before the look: a request queued meanwhile looks again
    const quint64 version = lookedSince ? m_database.ownContentVersion() : m_database.contentVersion();
    if (version != m_version) {
        m_replies.clear();
        m_version = version;
    }
}
