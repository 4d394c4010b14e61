/*
 * Computes digests as hexadecimal text, in one call for bytes in memory and block by block for a
 * file. Both ways take their algorithm from digestOf, so a file and a byte array with the same
 * content give the same text. File problems leave as ChecksumError, whose kind tells callers the
 * reason and whose what() text comes from describe.
 */
#include "platform/crypto/Digest.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <memory>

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
    // Reached only by a value outside the four enumerators, such as one made by a cast.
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
    // The buffer fits the largest digest; length says how much of it was filled, for example 32
    // bytes for SHA-256, hence 64 characters.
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
    // Unbuffered, since the loop already reads in blocks of 1 MiB and a second buffer in QFile
    // would gain nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ChecksumError(ChecksumError::Kind::illegibleData);
    // Hashed in blocks rather than read whole: guide files run to hundreds of megabytes.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), digestOf(algorithm), nullptr) != 1)
        throw ChecksumError(ChecksumError::Kind::illegibleData);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        // A short read is normal and only its bytes are hashed: 2.5 MiB arrives as 1, 1 and 0.5,
        // then 0 ends the loop. An empty file ends at once and gives the digest of no bytes.
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            throw ChecksumError(ChecksumError::Kind::illegibleData);
        if (read == 0)
            break;
        EVP_DigestUpdate(context.get(), block.constData(), size_t(read));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QString md5(const QString& text) { return hexDigest(ChecksumAlgorithm::md5, text.toUtf8()); }

} // namespace platform::crypto
