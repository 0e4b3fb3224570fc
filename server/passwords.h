#pragma once

#include <QString>

#include <optional>

// Login and initialization passwords are stored as libsodium argon2id hash strings.
namespace passwords {

// Nothing when libsodium cannot be initialised or runs out of memory.
std::optional<QString> hash(const QString &password);

bool isHash(const QString &stored);

// A stored value that is not a hash (data brought in from elsewhere) is compared as it is.
bool verify(const QString &stored, const QString &password);

} // namespace passwords
