#pragma once

#include <QString>

#include <optional>

// The kinds of content that portal requests name in their "type" item.
enum class STBType { stb, itv, vod, series };

QString rawValue(STBType type);
// Exact, case-sensitive: "VOD" is no kind.
std::optional<STBType> stbTypeFromRawValue(const QString& text);
