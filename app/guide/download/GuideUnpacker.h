#pragma once

#include <QString>

namespace EPG {

// Turns a downloaded gzip or xz file into the plain guide file, streamed in fixed-size chunks so
// memory stays flat whatever the size. The content picks the decompressor: the gzip magic bytes
// mean zlib (gzip or zlib header), anything else is read as xz.
class GuideUnpacker {
public:
    struct Limits {
        qint64 maxOutputBytes = 2LL * 1024 * 1024 * 1024;
        quint64 xzMemoryLimit = 256ULL * 1024 * 1024;
    };

    // Writes `output` (replacing it) and returns the lower-case hex MD5 of what was written.
    // Throws EPGError: epgContentsNil when the input cannot be read, unpackFailed for a damaged,
    // empty or truncated stream, tooLarge past the output cap. A failed output is removed.
    static QString unpack(const QString& input, const QString& output, const Limits& limits);
};

} // namespace EPG
