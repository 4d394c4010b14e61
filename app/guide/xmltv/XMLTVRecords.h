/*
 * Gives XMLTV reading its vocabulary and its working storage: tag and attribute names as views to
 * compare with the file's UTF-8 text, an enum for the kind of an element, and structs that pair an
 * element's raw attributes with the values gathered for it. Attribute values stay unconverted
 * bytes here, while displayed text is held as QString.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace EPG::XMLTV {

// The attributes of one element as they stand in the file (UTF-8), in file order.
struct Attributes {
    std::vector<std::pair<std::string, std::string>> items;

    // The first match wins when a name occurs twice. Null means the attribute is absent, which
    // differs from a pointer to an empty string. The pointer aims into `items`, so it must not be
    // kept past a change to the list or the end of the record.
    const std::string* find(std::string_view name) const
    {
        for (const auto& [key, value] : items)
            if (key == name)
                return &value;
        return nullptr;
    }
};

// The element names the parser knows; anything else is unlisted. Matched exactly, no namespaces.
enum class Element { tv, channel, program, icon, displayName, title, desc, credits, category, video, audio, unlisted };

namespace ElementName {
inline constexpr std::string_view tv = "tv";
inline constexpr std::string_view channel = "channel";
// The tag in the file has the British spelling, unlike the C++ name.
inline constexpr std::string_view program = "programme";
inline constexpr std::string_view icon = "icon";
inline constexpr std::string_view displayName = "display-name";
inline constexpr std::string_view title = "title";
inline constexpr std::string_view desc = "desc";
inline constexpr std::string_view credits = "credits";
inline constexpr std::string_view category = "category";
inline constexpr std::string_view video = "video";
inline constexpr std::string_view audio = "audio";
} // namespace ElementName

namespace AttributeName {
inline constexpr std::string_view generatorInfoName = "generator-info-name";
inline constexpr std::string_view infoName = "info-name";
inline constexpr std::string_view generatorInfoURL = "generator-info-url";
inline constexpr std::string_view infoURL = "info-url";
inline constexpr std::string_view id = "id";
inline constexpr std::string_view src = "src";
inline constexpr std::string_view start = "start";
inline constexpr std::string_view stop = "stop";
inline constexpr std::string_view startTimestamp = "start_timestamp";
inline constexpr std::string_view stopTimestamp = "stop_timestamp";
inline constexpr std::string_view channel = "channel";
} // namespace AttributeName

Element elementNamed(std::string_view name);

// The working records, one per open element of its kind.
struct TV {
    Attributes attributes;
};

struct Channel {
    Attributes attributes;
    QString displayName;
    std::optional<QString> icon;
};

struct Program {
    Attributes attributes;
    QString title;
    QString desc;
    std::optional<QString> icon;
    // One key can hold several values here, while `video` and `audio` keep a single value per key,
    // so a second insert under the same key replaces the first.
    QMap<QString, QStringList> credits;
    QMap<QString, QString> video;
    QMap<QString, QString> audio;
    QStringList categories;
};

} // namespace EPG::XMLTV
