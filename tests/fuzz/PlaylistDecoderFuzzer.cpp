// libFuzzer entry: every input must read or fail with M3UError, never crash or hang.
#include "app/model/M3UError.h"
#include "app/model/formats/M3UPlaylistDecoder.h"
#include "app/model/formats/TXTPlaylistDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The two pointers stay null for both decoders, so decoding has to work with nobody collecting
    // diagnostics or notes.
    model::DecodeOptions options;
    options.diagnostics = nullptr;
    options.notes = nullptr;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QUrl url(QStringLiteral("http://fuzz.example/list.m3u"));
    try {
        M3UPlaylistDecoder(options).parse(body, url);
    } catch (const M3UError&) {
    }
    // This try block is separate so that an M3UError from the first decoder does not keep the same
    // bytes from the second.
    try {
        TXTPlaylistDecoder(options).parse(body, url);
    } catch (const M3UError&) {
    }
    return 0;
}
