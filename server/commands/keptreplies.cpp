#include "keptreplies.h"

#include "database.h"

namespace {

// Large replies are read rarely and would hold megabytes; the small tables are what desks repeat.
constexpr qsizetype MostBytes = 64 * 1024;
constexpr qsizetype MostReplies = 64;

} // namespace

std::optional<QByteArray> KeptReplies::find(const QString &key)
{
    dropIfChanged();
    const auto kept = m_replies.constFind(key);
    if (kept == m_replies.cend())
        return std::nullopt;
    return *kept;
}

void KeptReplies::keep(const QString &key, const QByteArray &reply)
{
    if (reply.size() > MostBytes)
        return;
    // No second look at the version: a change since find() looked, even one the reply already
    // shows, moves the version the next find() sees, and that drops this reply with the rest.
    if (m_replies.size() >= MostReplies)
        m_replies.clear();
    m_replies.insert(key, reply);
}

void KeptReplies::dropIfChanged()
{
    const quint64 version = m_database.contentVersion();
    if (version != m_version) {
        m_replies.clear();
        m_version = version;
    }
}
