#pragma once

#include <QByteArrayView>
#include <QString>

#include <stdexcept>

namespace platform::crypto {

enum class ChecksumAlgorithm { md5, sha1, sha256, sha512 };

// Why a file could not be summed.
class ChecksumError : public std::runtime_error {
public:
    enum class Kind { notAFile, illegibleData };
    explicit ChecksumError(Kind kind);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// The digest of the bytes as lower-case hexadecimal text, two digits per byte, no separator
// (32, 40, 64 or 128 characters).
QString hexDigest(ChecksumAlgorithm algorithm, QByteArrayView bytes);

// The digest of a local file's whole content. Throws ChecksumError: notAFile when nothing or a
// folder is at the path, illegibleData when it cannot be read. Blocking: call it off the GUI
// thread for large files.
QString checksum(ChecksumAlgorithm algorithm, const QString& filePath);

// The MD5 of a text's UTF-8 bytes, 32 lower-case hexadecimal characters: the stable file name
// of whatever is cached for an address.
QString md5(const QString& text);

} // namespace platform::crypto
