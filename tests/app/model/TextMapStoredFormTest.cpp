// The stored form of map columns, read and written straight in UTF-8: the same bytes as the
// general JSON writer, and every other JSON form read as the general reader reads it.
#include "app/model/TextMap.h"
#include "platform/sql/StoredJson.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using M3U::TextMap;

namespace {
std::optional<TextMap> generalRead(QByteArrayView text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return TextMap::fromJsonObject(document.object());
}
} // namespace

TEST(TextMapStoredFormTest, WritesTheRecordsJsonFormAndReadsItBack)
{
    const TextMap maps[] = {
        {},
        {{"group-title", "News"}},
        {{"tvg-logo", "http://logo.example/a b.png"}, {"tvg-id", "a.uk"}, {"group-title", "UK | News"}},
        {{"quote", "say \"hi\" \\ back"}, {"controls", QString("tab\there\nnew\rline\b\f") + QChar(0x01) + QChar(0x1f)}},
        {{QString::fromUtf8("ключ"), QString::fromUtf8("Спорт ★ 🎬")}, {"ascii", "x"}},
        {{"", ""}, {"nul", QString(QChar(0))}},
    };
    for (const TextMap& map : maps) {
        const QByteArray stored = map.toJsonUtf8();
        EXPECT_EQ(stored, map.toJsonText().toUtf8());
        EXPECT_EQ(stored, platform::sql::StoredJson::format(map.toJsonObject()));
        EXPECT_EQ(TextMap::fromJsonUtf8(stored), map) << stored.constData();
        EXPECT_EQ(TextMap::fromJsonText(QString::fromUtf8(stored)), map);
    }
}

TEST(TextMapStoredFormTest, ReadsEveryEscapeAndReadsOtherFormsAsTheGeneralReader)
{
    EXPECT_EQ(TextMap::fromJsonUtf8(R"({"a":"\u00e9\ud83c\udfac\/\"","b":"\u0041"})"),
              (TextMap{{"a", QString::fromUtf8("é🎬/\"")}, {"b", "A"}}));
    const char* const others[] = {
        "",
        "[]",
        R"({ "a":"1"})",
        R"({"b":"1","a":"2"})",          // keys out of order
        R"({"a":"1","a":"2"})",          // a key twice
        R"({"a":1})",
        R"({"a":"1"} )",
        R"({"a":"1",})",
        R"({"a":"\x"})",
        R"({"a":"\ud83c"})",             // half a surrogate pair
        "{\"a\":\"tab\there\"}",         // a raw control character
        "{\"a\":\"\xff\"}",              // no UTF-8
        R"({"a":"1")",
    };
    for (const char* text : others)
        EXPECT_EQ(TextMap::fromJsonUtf8(QByteArrayView(text)), generalRead(QByteArrayView(text))) << text;
}
