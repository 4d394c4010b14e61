/*
 * Decodes the account reply, then checks the dates derived from its text fields and the JSON
 * written back from it. Keys are matched exactly as written, so user_info is found and userInfo is
 * not. The user part and its auth are required. The server part may be absent or null, but once
 * present, a missing or mistyped member in it fails the whole reply.
 */
#include "app/xtream/XTCInfo.h"
#include "tests/app/xtream/JsonCases.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace xtreamtest;

namespace {
XTC::Info decodeInfo(const QByteArray& json)
{
    // The account reply is matched against its own keys, never converted.
    return platform::json::decode<XTC::Info>(json, platform::json::KeyDecoding::UseKeys);
}
// The failure rows alter this server part by text replacement, so the member they search for must
// be spelled exactly as it is here.
const char* server = R"({"url":"p.test","port":"80","https_port":"443","server_protocol":"http","rtmp_port":"25462",)"
                     R"("timezone":"UTC","timestamp_now":1700000000,"time_now":"2023-11-14 22:13:20"})";
} // namespace

TEST(XTCInfo, DecodesWithExactKeys)
{
    const auto minimal = decodeInfo(R"({"user_info":{"auth":1}})");
    EXPECT_EQ(minimal.userInfo.auth, 1);
    EXPECT_FALSE(minimal.userInfo.username);
    EXPECT_FALSE(minimal.userInfo.allowedOutputFormats);
    EXPECT_FALSE(minimal.serverInfo);
    EXPECT_FALSE(decodeInfo(R"({"user_info":{"auth":0},"server_info":null})").serverInfo);

    const auto full = decodeInfo(QByteArray(R"({"user_info":{"auth":1,"exp_date":"1700000000","allowed_output_formats":[]},)")
                                 + R"("server_info":)" + server + "}");
    EXPECT_EQ(full.serverInfo->rtmpPort, QStringLiteral("25462"));
    // An empty array gives an empty list, whereas the minimal reply without the key left the field
    // unset.
    EXPECT_EQ(full.userInfo.allowedOutputFormats, QStringList());

    const struct {
        const char* what;
        QByteArray json;
        Kind kind;
    } failures[] = {
        {"auth as words", R"({"user_info":{"auth":"yes"}})", Kind::TypeMismatch},
        {"auth missing", R"({"user_info":{}})", Kind::KeyNotFound},
        {"camel-case key", R"({"userInfo":{"auth":1}})", Kind::KeyNotFound},
        {"exp_date as a fraction", R"({"user_info":{"auth":1,"exp_date":1700000000.5}})", Kind::TypeMismatch},
        {"formats holding a number", R"({"user_info":{"auth":1,"allowed_output_formats":[1]}})", Kind::TypeMismatch},
        {"server without rtmp_port", QByteArray(R"({"user_info":{"auth":1},"server_info":)")
                                         + QByteArray(server).replace(R"("rtmp_port":"25462",)", "") + "}",
         Kind::KeyNotFound},
        {"port as a boolean", QByteArray(R"({"user_info":{"auth":1},"server_info":)")
                                 + QByteArray(server).replace(R"("port":"80")", R"("port":true)") + "}",
         Kind::TypeMismatch},
        {"an error page", "<html>Forbidden</html>", Kind::DataCorrupted},
    };
    for (const auto& c : failures)
        EXPECT_EQ(errorKind([&] { decodeInfo(c.json); }), c.kind) << c.what;
}

TEST(XTCInfo, DerivedDates)
{
    // The whole text has to be a finite number of seconds. 1.7e9 reads as 1700000000 and a
    // fraction of .5 adds 500 milliseconds, but a space on either side gives no date. 1e300 is
    // finite, yet far beyond what a 64-bit count of milliseconds can hold.
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const struct {
        std::optional<QString> text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"1700000000", base},
        {"1700000000.5", base.addMSecs(500)},
        {"1.7e9", base},
        {" 1700000000", std::nullopt},
        {"1700000000 ", std::nullopt},
        {"", std::nullopt},
        {"never", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e300", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        XTC::UserInfo user;
        user.expDate = c.text;
        user.createdAt = c.text;
        EXPECT_EQ(user.expirationDate(), c.date) << c.text.value_or("<none>").toStdString();
        EXPECT_EQ(user.creationDate(), c.date);
    }
}

TEST(XTCInfo, EncodesTheAccountWithItsWireKeys)
{
    XTC::UserInfo user;
    user.auth = 1;
    // Unset fields are left out of the JSON, not written as null, so auth stands alone here.
    EXPECT_EQ(user.toJson(), (QJsonObject{{"auth", 1}}));
    user.expDate = QStringLiteral("1");
    user.allowedOutputFormats = QStringList{"ts", "m3u8"};
    const QJsonObject json = user.toJson();
    EXPECT_EQ(json.value("exp_date").toString(), QStringLiteral("1"));
    EXPECT_EQ(json.value("allowed_output_formats").toArray().size(), 2);
    EXPECT_FALSE(json.contains("username"));
}
