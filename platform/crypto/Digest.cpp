#include "platform/crypto/Digest.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

namespace platform::crypto {

namespace {

const EVP_MD* digestOf(ChecksumAlgorithm algorithm)
{
    switch (algorithm) {
    case ChecksumAlgorithm::md5: return EVP_md5();
    case ChecksumAlgorithm::sha1: return EVP_sha1();
    case ChecksumAlgorithm::sha256: return EVP_sha256();
    case ChecksumAlgorithm::sha512: return EVP_sha512();
    }
    return EVP_md5();
}

const char* describe(ChecksumError::Kind kind)
{
    return kind == ChecksumError::Kind::notAFile ? "Not a file" : "Illegible data";
}

} // namespace

ChecksumError::ChecksumError(Kind kind) : std::runtime_error(describe(kind)), kind_(kind) {}

QString hexDigest(ChecksumAlgorithm algorithm, QByteArrayView bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // One-shot digests of the built-in algorithms cannot fail short of memory exhaustion.
    EVP_Digest(bytes.data(), size_t(bytes.size()), digest, &length, digestOf(algorithm), nullptr);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QString checksum(ChecksumAlgorithm algorithm, const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!info.exists() || info.isDir())
        throw ChecksumError(ChecksumError::Kind::notAFile);
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw ChecksumError(ChecksumError::Kind::illegibleData);
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ChecksumError(ChecksumError::Kind::illegibleData);
    return hexDigest(algorithm, content);
}

QString md5(const QString& text) { return hexDigest(ChecksumAlgorithm::md5, text.toUtf8()); }

} // namespace platform::crypto
