#include "passwords.h"

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace passwords {

namespace {

// About 12 ms per hash on the school's server (argon2id, 3 passes over 8 MiB): cheap enough for
// one worker serving every login, dear enough to make guessing a stolen file slow.
constexpr unsigned long long OpsLimit = 3;
constexpr size_t MemLimit = 8u << 20;

bool ready()
{
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

} // namespace

std::optional<QString> hash(const QString &password)
{
    if (!ready())
        return std::nullopt;
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), OpsLimit, MemLimit) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(u"$argon2"_s);
}

bool verify(const QString &stored, const QString &password)
{
    // An empty password never logs in, whatever a row brought in from elsewhere holds.
    if (password.isEmpty())
        return false;
    const QByteArray typed = password.toUtf8();
    if (!isHash(stored)) {
        const QByteArray plain = stored.toUtf8();
        return plain.size() == typed.size() &&
               sodium_memcmp(plain.constData(), typed.constData(), static_cast<size_t>(typed.size())) == 0;
    }
    if (!ready())
        return false;
    const QByteArray hashed = stored.toLatin1();
    return crypto_pwhash_str_verify(hashed.constData(), typed.constData(),
                                    static_cast<unsigned long long>(typed.size())) == 0;
}

} // namespace passwords
