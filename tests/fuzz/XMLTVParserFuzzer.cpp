// libFuzzer entry: any guide file must parse or fail with EPGError, never crash or hang.
#include "app/guide/records/EPGError.h"
#include "app/guide/xmltv/XMLTVParser.h"
#include "tests/fuzz/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzing::writeInputFile(data, size, QStringLiteral("guide.xml"));
    EPG::XMLTV::Parser parser(path);
    try {
        parser.parse([](const EPG::GeneratorInfo&) {}, [](auto, auto, auto) {}, [] {});
    } catch (const EPGError&) {
    }
    return 0;
}
