// The stored form of JSON columns: sorted keys, "/" written "\/", and maps of texts on a path of
// their own that writes the same bytes.
#include "platform/sql/DatabaseError.h"
#include "platform/sql/StoredJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace platform::sql;
using Entries = QList<StoredJson::TextEntry>;

TEST(StoredJson, JsonHasSortedKeysAndEscapedSlashesAndMapsMustHoldTexts)
{
    EXPECT_EQ(StoredJson::formatTextMap({{"group-title", "News"}, {"tvg-logo", "http://x/y.png"}}),
              R"({"group-title":"News","tvg-logo":"http:\/\/x\/y.png"})");
    // The same pairs in the opposite order have to give the same bytes as the map above, since a
    // QJsonObject keeps its keys sorted.
    EXPECT_EQ(StoredJson::text(QJsonObject{{"tvg-logo", "http://x/y.png"}, {"group-title", "News"}}),
              R"({"group-title":"News","tvg-logo":"http:\/\/x\/y.png"})");
    EXPECT_EQ(StoredJson::formatTextMap({}), "{}");
    EXPECT_EQ(StoredJson::format(QJsonObject()), "{}");
    EXPECT_EQ(StoredJson::text(QJsonObject{{"a", QJsonArray{1, "x/y"}}, {"b", true}}), R"({"a":[1,"x\/y"],"b":true})");
    // Reading undoes the escape, so the slashes come back plain.
    EXPECT_EQ(StoredJson::parseTextMap(R"({"a":"http:\/\/x"})"), (Entries{{"a", "http://x"}}));
    EXPECT_EQ(StoredJson::parseTextMap(R"({"b":"1", "a":"2"})"), (Entries{{"a", "2"}, {"b", "1"}})) << "any JSON form, in key order";
    // One value that is not a text spoils the whole map, and so does a root that is not an object.
    // Both give an empty optional here.
    EXPECT_EQ(StoredJson::parseTextMap(R"({"a":1})"), std::nullopt);
    EXPECT_EQ(StoredJson::parseTextMap("[]"), std::nullopt);
    EXPECT_EQ(StoredJson::parseObject(R"({"k":[1]})").value("k").toArray().size(), 1);
    // Unlike parseTextMap, parseObject reports broken JSON and a root of the wrong kind by
    // throwing.
    EXPECT_THROW(StoredJson::parseObject("not json"), DatabaseError);
    EXPECT_THROW(StoredJson::parseObject("[]", u"profile"), DatabaseError);
}
