/*
 * Maps content kinds to their wire texts and back through one table, so both directions agree.
 */
#include "app/stb/STBType.h"

namespace {
constexpr struct {
    STBType type;
    const char* raw;
} kTypes[] = {{STBType::stb, "stb"}, {STBType::itv, "itv"}, {STBType::vod, "vod"}, {STBType::series, "series"}};
} // namespace

QString rawValue(STBType type)
{
    for (const auto& entry : kTypes)
        if (entry.type == type)
            return QString::fromLatin1(entry.raw);
    // A kind added to the enum but not to kTypes ends up here as a null string.
    return {};
}

std::optional<STBType> stbTypeFromRawValue(const QString& text)
{
    for (const auto& entry : kTypes)
        if (text == QLatin1StringView(entry.raw))
            return entry.type;
    return std::nullopt;
}
