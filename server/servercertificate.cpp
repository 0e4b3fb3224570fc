/*
 * Gives the server a TLS identity kept in two files in its directory, server.key and server.crt.
 * When both files are missing, it makes an ECDSA P-256 key and a self-signed certificate with
 * OpenSSL and writes the key first, into a file that is private from the start. It then loads the
 * pair through the same checks as files found on disk. It refuses a pair with one file missing, a
 * key others may read or change, and files that do not parse or do not belong together.
 * keptFingerprint only reads the certificate and never makes one.
 */
#include "servercertificate.h"

#include "privatefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <optional>


using namespace Qt::StringLiterals;

namespace {

// The 36500 days go to X509_time_adj_ex as its day count.
constexpr long ValidDays = 100 * 365; // the pin, not the dates, is what desks trust

// Wraps an OpenSSL free function as a unique_ptr deleter, so every early return releases what was
// allocated.
template <auto Free>
struct Deleter
{
    template <typename T>
    void operator()(T *p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;
using Number = std::unique_ptr<BIGNUM, Deleter<BN_free>>;

struct Pem
{
    QByteArray certificate;
    QByteArray key;
};

// The bytes are copied out of the memory BIO's own buffer, so the result outlives the BIO.
QByteArray drained(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

bool signedBy(X509 *certificate, EVP_PKEY *key)
{
    const Number serial(BN_new());
    if (!serial || !BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) ||
        !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)))
        return false;
    // The host name helps whoever compares fingerprints tell two servers apart.
    const QByteArray commonName = u"Tavrelo 服务器 %1"_s.arg(QSysInfo::machineHostName()).left(64).toUtf8();
    X509_NAME *name = X509_get_subject_name(certificate);
    return X509_set_version(certificate, 2) && X509_gmtime_adj(X509_getm_notBefore(certificate), -24 * 3600) &&
           X509_time_adj_ex(X509_getm_notAfter(certificate), ValidDays, 0, nullptr) &&
           X509_set_pubkey(certificate, key) &&
           X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(commonName.constData()),
                                      int(commonName.size()), -1, 0) &&
           X509_set_issuer_name(certificate, name) && X509_sign(certificate, key, EVP_sha256()) > 0;
}

std::optional<Pem> makePem()
{
    const Key key(EVP_EC_gen("P-256"));
    const Certificate certificate(X509_new());
    if (!key || !certificate || !signedBy(certificate.get(), key.get()))
        return std::nullopt;
    const Bio certificateBio(BIO_new(BIO_s_mem()));
    const Bio keyBio(BIO_new(BIO_s_mem()));
    if (!certificateBio || !keyBio || !PEM_write_bio_X509(certificateBio.get(), certificate.get()) ||
        !PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr))
        return std::nullopt;
    // Both texts are copied before the BIOs are freed at the end of the scope.
    return Pem{drained(certificateBio.get()), drained(keyBio.get())};
}

// Writes the bytes into a file just made; a file that cannot be completed is removed again.
QString fill(const QString &path, const QByteArray &bytes, QFile &file)
{
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = u"无法写入 %1：%2"_s.arg(path, file.errorString());
        file.close();
        file.remove();
        return error;
    }
    return {};
}

// The key is its owner's alone from its first byte: the file is made so before anything is in it.
QString writeNewKey(const QString &path, const QByteArray &bytes)
{
    // The file is made owner-only first. ExistingOnly then writes into that same file instead of
    // creating a new one. An empty file left by a failed open is removed.
    const QString error = createPrivateFile(path);
    if (!error.isEmpty())
        return error;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly)) {
        QFile::remove(path);
        return u"无法写入 %1：%2"_s.arg(path, file.errorString());
    }
    return fill(path, bytes, file);
}

// NewOnly fails when the file exists, so a certificate is never overwritten. Others may read it,
// but only the owner may write it.
QString writeNewCertificate(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther))
        return u"无法创建 %1：%2"_s.arg(path, file.errorString());
    return fill(path, bytes, file);
}

// The key is written first. If the certificate cannot be written, the key is removed again, so a
// failure leaves neither file. The next start then makes a new pair instead of reporting that one
// file is missing.
QString create(const QString &serverDirectory)
{
    const std::optional<Pem> pem = makePem();
    if (!pem)
        return u"无法生成服务器证书（OpenSSL）"_s;
    QString error = writeNewKey(keyPath(serverDirectory), pem->key);
    if (!error.isEmpty())
        return error;
    error = writeNewCertificate(certificatePath(serverDirectory), pem->certificate);
    if (!error.isEmpty())
        QFile::remove(keyPath(serverDirectory));
    return error;
}

// An unreadable file gives empty bytes, and these then fail to parse below.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty when only the key's owner may read or change it; else what is wrong and the command
// that mends it. A link is judged by the file it leads to.
QString exposedKey(const QString &keyFile)
{
    const FileExposure exposure = privateFileExposure(keyFile);
    if (exposure.what.isEmpty())
        return {};
    // The paths differ when the key path is a link, and the message then names both the link and
    // its target.
    const bool direct = QDir::fromNativeSeparators(exposure.file) == QFileInfo(keyFile).absoluteFilePath();
    const QString named = direct ? keyFile : u"%1（链接到 %2）"_s.arg(keyFile, exposure.file);
    return u"服务器私钥 %1 %2，除服务器的用户外别人也能读取或改动它，服务器不用这样的私钥启动。请运行：%3"_s.arg(
        named, exposure.what, exposure.remedy);
}

// Both files parse, and the key is the one the certificate was made for.
bool pairMatches(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    // Each BIO reads the caller's bytes in place, which stay alive for the whole function.
    const Bio certificateBio(BIO_new_mem_buf(certificatePem.constData(), int(certificatePem.size())));
    const Bio keyBio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
    if (!certificateBio || !keyBio)
        return false;
    const Certificate certificate(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    const Key key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    return certificate && key && X509_check_private_key(certificate.get(), key.get()) == 1;
}

} // namespace

QString certificatePath(const QString &serverDirectory)
{
    return QDir(serverDirectory).filePath(u"server.crt"_s);
}

QString keyPath(const QString &serverDirectory)
{
    return QDir(serverDirectory).filePath(u"server.key"_s);
}

// Three cases decide the outcome. Neither file present: they are created, then checked like found
// files. One present: an error names the file found and the one missing. Both present: they are
// checked as they are.
ServerCertificate loadOrCreateCertificate(const QString &serverDirectory)
{
    const QString certificateFile = certificatePath(serverDirectory);
    const QString keyFile = keyPath(serverDirectory);
    const bool hasCertificate = QFile::exists(certificateFile);
    const bool hasKey = QFile::exists(keyFile);
    ServerCertificate result;
    if (!hasCertificate && !hasKey) {
        result.error = create(serverDirectory);
        if (!result.error.isEmpty())
            return result;
        result.created = true;
    } else if (!hasCertificate || !hasKey) {
        result.error = u"只找到 %1，缺少 %2。请找回缺少的文件；若两个都删除，服务器会生成新证书，"
                       u"各客户端须重新确认指纹。"_s.arg(hasCertificate ? certificateFile : keyFile,
                                                       hasCertificate ? keyFile : certificateFile);
        return result;
    }
    // Permissions are checked before any key bytes are read.
    result.error = exposedKey(keyFile);
    if (!result.error.isEmpty())
        return result;
    const QByteArray certificatePem = readAll(certificateFile);
    const QByteArray keyPem = readAll(keyFile);
    const QSslCertificate certificate(certificatePem, QSsl::Pem);
    // Asking for an EC key makes any other kind of key come out null.
    const QSslKey key(keyPem, QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    if (certificate.isNull() || key.isNull() || !pairMatches(certificatePem, keyPem)) {
        result.error = u"服务器证书 %1 或密钥 %2 无法读取或不配对"_s.arg(certificateFile, keyFile);
        return result;
    }
    result.identity = {certificate, key};
    return result;
}

// Checks in order: the folder exists, it may be listed and entered, server.crt exists, it opens,
// and it parses. The first failure returns its own message with an empty fingerprint.
KeptFingerprint keptFingerprint(const QString &serverDirectory)
{
    const QFileInfo folder(serverDirectory);
    if (!folder.isDir())
        return {{}, u"文件夹 %1 不存在"_s.arg(serverDirectory)};
    const QString file = certificatePath(serverDirectory);
    if (!folder.isReadable() || !folder.isExecutable())
        return {{}, u"无法读取文件夹 %1：没有权限（请以服务器运行时的用户执行）"_s.arg(serverDirectory)};
    if (!QFileInfo::exists(file))
        return {{}, u"%1 还没有证书 server.crt：服务器第一次启动时生成，--fingerprint 不生成它"_s.arg(serverDirectory)};
    QFile certificateFile(file);
    if (!certificateFile.open(QIODevice::ReadOnly))
        return {{}, u"无法读取 %1：%2"_s.arg(file, certificateFile.errorString())};
    const QSslCertificate certificate(certificateFile.readAll(), QSsl::Pem);
    if (certificate.isNull())
        return {{}, u"%1 不是可读的证书"_s.arg(file)};
    return {tls::fingerprint(certificate), {}};
}
