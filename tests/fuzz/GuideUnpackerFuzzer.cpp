// libFuzzer entry: any downloaded guide archive must unpack or fail with EPGError, never crash,
// hang or outgrow its caps.
#include "app/guide/download/GuideUnpacker.h"
#include "app/guide/records/EPGError.h"
#include "tests/fuzz/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = fuzzing::writeInputFile(data, size, QStringLiteral("guide.download"));
    // Caps far below the real ones: a small bomb reaches them as surely as a large one.
    EPG::GuideUnpacker::Limits limits;
    limits.maxOutputBytes = 8 * 1024 * 1024;
    limits.xzMemoryLimit = 32 * 1024 * 1024;
    try {
        EPG::GuideUnpacker::unpack(input, fuzzing::inputFolder() + QStringLiteral("/guide.xml"), limits);
    } catch (const EPGError&) {
    }
    return 0;
}
