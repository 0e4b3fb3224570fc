/*
 * Builds the server's fixed replies as GBK bytes, encoding each protocol constant only once.
 */
#include "protocol.h"

#include "gbk.h"

#include <QHash>
#include <QMutex>

namespace proto {

const QByteArray &bytes(const QString &text)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> cache;
    // The mutex lets any thread use the cache; a text is encoded on its first request and served
    // from the cache after that.
    QMutexLocker lock(&mutex);
    auto it = cache.find(text);
    if (it == cache.end())
        it = cache.insert(text, gbk::encode(text));
    return *it;
}

QByteArray greetingReply(QStringView semester)
{
    return bytes(reply::Greeting) + gbk::encode(semester);
}

QByteArray loginSuccessReply(QStringView post)
{
    // The marker comes after the variable text in some replies and before it in others, so each
    // builder keeps its own order.
    return gbk::encode(post) + bytes(reply::LoginSuccess);
}

QByteArray setupReply(QStringView password, QStringView initializer)
{
    return gbk::encode(password) + bytes(sep::Setup) + gbk::encode(initializer);
}

QByteArray setupConnectedReply(QStringView initializer)
{
    return gbk::encode(initializer) + bytes(reply::SetupConnected);
}

QByteArray refusedReply(QStringView reason)
{
    return bytes(reply::Refused) + gbk::encode(reason);
}

} // namespace proto
