/*
 * Wraps libzip over an in-memory copy of a workbook: open builds the archive from the held bytes,
 * has looks a part up by name, and read returns a part whole after bounding its size.
 */
#include "zipparts.h"

#include <zip.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace sheets {
namespace {

constexpr zip_uint64_t MaxPartBytes = zip_uint64_t(64) * 1024 * 1024; // a roster's sheet is far smaller

QString damaged()
{
    return u"工作簿已损坏，无法读取"_s;
}

} // namespace

ZipParts::~ZipParts()
{
    if (m_archive)
        zip_discard(m_archive);
}

std::unique_ptr<ZipParts> ZipParts::open(const QByteArray &bytes, QString &error)
{
    // The bytes move into the object first: the buffer source points into m_bytes without owning
    // it, so they must outlive the archive.
    std::unique_ptr<ZipParts> parts(new ZipParts(bytes));
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t *source =
        zip_source_buffer_create(parts->m_bytes.constData(), zip_uint64_t(parts->m_bytes.size()), 0, &zipError);
    if (source)
        parts->m_archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    const int code = zip_error_code_zip(&zipError);
    zip_error_fini(&zipError);
    if (!parts->m_archive) {
        // When opening fails the source still belongs to the caller, so it is freed here.
        if (source)
            zip_source_free(source);
        // A zip cut short has lost its directory, but not its first bytes.
        error = code == ZIP_ER_NOZIP && !bytes.startsWith("PK\x03\x04") ? u"文件不是 .xlsx 工作簿"_s : damaged();
        return nullptr;
    }
    return parts;
}

bool ZipParts::has(const char *name) const
{
    return zip_name_locate(m_archive, name, 0) >= 0;
}

std::optional<QByteArray> ZipParts::read(const char *name, QString &error) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size is needed up front to bound and allocate the part; an entry whose size is unknown
    // is treated as missing.
    if (zip_stat(m_archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        error = u"工作簿缺少必需的部分，无法读取"_s;
        return std::nullopt;
    }
    if (stat.size > MaxPartBytes) {
        error = u"工作簿过大，不是一份名单"_s;
        return std::nullopt;
    }
    // zip_fclose runs on every return once the part is open.
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(zip_fopen(m_archive, name, 0), zip_fclose);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(m_archive));
        error = code == ZIP_ER_NOPASSWD || code == ZIP_ER_ENCRNOTSUPP
                    ? u"工作簿设有密码，请在表格程序中取消密码后再导入"_s
                    : damaged();
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    // A read that returns fewer bytes than the stated size counts as damage.
    if (zip_fread(file.get(), bytes.data(), stat.size) != zip_int64_t(stat.size)) {
        error = damaged();
        return std::nullopt;
    }
    return bytes;
}

} // namespace sheets
