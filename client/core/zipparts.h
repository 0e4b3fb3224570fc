#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct zip;
struct zip_source;

namespace sheets {

// The parts of a zip file held in memory, read whole and bounded in size.
class ZipParts
{
public:
    ~ZipParts();
    ZipParts(const ZipParts &) = delete;
    ZipParts &operator=(const ZipParts &) = delete;

    // Nothing, with the reason in `error`, when the bytes are not a readable zip.
    static std::unique_ptr<ZipParts> open(const QByteArray &bytes, QString &error);

    bool has(const char *name) const;
    // The part's bytes; nothing, with the reason, when it is missing, encrypted, damaged or too large.
    std::optional<QByteArray> read(const char *name, QString &error) const;

private:
    explicit ZipParts(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    QByteArray m_bytes; // the archive reads from these
    zip *m_archive = nullptr;
};

} // namespace sheets
