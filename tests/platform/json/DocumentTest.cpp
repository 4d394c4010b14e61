/*
 * Checks the path from JSON bytes to typed values: parse accepts or refuses the text, root fixes
 * how keys are matched, and objects and arrays decode their members on request. Some faults
 * surface only in that last step, such as a number that doesn't fit its type or a string that
 * isn't UTF-8. Errors are compared by kind and, where it matters, by the path to the faulty value.
 * The failure helper catches the exception and returns both.
 */
#include "platform/json/Decoding.h"
#include "tests/support/Thrown.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using namespace platform::json;
using Kind = DecodingError::Kind;

namespace {

// Runs `decodeIt` and returns the kind and path of the error it throws.
template <typename F>
std::pair<Kind, QString> failure(F&& decodeIt)
{
    const auto error = testsupport::thrown<DecodingError>(std::forward<F>(decodeIt));
    if (!error) {
        // This line is what fails the test. The pair returned below only lets it go on, and its
        // kind would even match a test that expects DataCorrupted.
        ADD_FAILURE() << "expected a decoding error";
        return {Kind::DataCorrupted, QStringLiteral("<none>")};
    }
    return {error->kind(), error->codingPath()};
}

Value rootOf(const Document& document)
{
    return document.root(KeyDecoding::ConvertFromSnakeCase);
}

} // namespace

TEST(JsonDocument, RejectsMalformedTextAsDataCorrupted)
{
    // Covers empty and unfinished input, near misses such as a trailing comma, a leading zero or
    // single quotes, bad escapes, a raw control byte, and text after a complete value.
    const char* bad[] = {"", "   ", "{", "[1,]", "{\"a\" 1}", "{'a':1}", "01", "1.", "-", "+1", "tru", "\"abc",
                         "\"a\x01\"", "\"\\x\"", "\"\\u12G4\"", "[1] 2", "<html>404</html>", "NaN"};
    for (const char* text : bad)
        EXPECT_EQ(failure([&] { Document::parse(text); }).first, Kind::DataCorrupted) << text;

    // Deep nesting is refused rather than exhausting the stack.
    EXPECT_EQ(failure([] { Document::parse(QByteArray(100000, '[')); }).first, Kind::DataCorrupted);
}

TEST(JsonDocument, ReadsScalarsStrictly)
{
    // Parsing must succeed although 1e400 and the 20-digit integer fit no number type here; their
    // range is checked only when they are decoded.
    const Document doc = Document::parse(
        R"({"s":"x\n\u00e9\ud83d\ude00\/","i":-12,"w":7.0,"f":7.5,"big":1e400,"huge":12345678901234567890,)"
        R"("t":true,"n":null,"u":"caf\u00e9 é"})");
    const Object object = rootOf(doc).toObject();
    EXPECT_EQ(object.decode<QString>(u"s"), QStringLiteral("x\né😀/"));
    EXPECT_EQ(object.decode<QString>(u"u"), QStringLiteral("café é"));
    EXPECT_EQ(object.decode<qint64>(u"i"), -12);
    EXPECT_EQ(object.decode<qint64>(u"w"), 7);          // a whole number written with a fraction
    EXPECT_EQ(object.decode<double>(u"i"), -12.0);
    EXPECT_EQ(object.decode<double>(u"f"), 7.5);
    EXPECT_TRUE(object.decode<bool>(u"t"));

    // The kinds follow a rule: a value of the wrong JSON type is a mismatch, one of the right type
    // that can't be represented is corrupted data. 12345678901234567890 is above the largest
    // qint64, 9223372036854775807. Null and absent are told apart.
    const struct {
        const char* what;
        std::function<void()> decodeIt;
        Kind kind;
    } failures[] = {
        {"fraction as integer", [&] { object.decode<qint64>(u"f"); }, Kind::DataCorrupted},
        {"overflowing integer", [&] { object.decode<qint64>(u"huge"); }, Kind::DataCorrupted},
        {"beyond double range", [&] { object.decode<double>(u"big"); }, Kind::DataCorrupted},
        {"string as integer", [&] { object.decode<qint64>(u"s"); }, Kind::TypeMismatch},
        {"number as string", [&] { object.decode<QString>(u"i"); }, Kind::TypeMismatch},
        {"boolean as integer", [&] { object.decode<qint64>(u"t"); }, Kind::TypeMismatch},
        {"integer as boolean", [&] { object.decode<bool>(u"i"); }, Kind::TypeMismatch},
        {"null where required", [&] { object.decode<QString>(u"n"); }, Kind::ValueNotFound},
        {"missing key", [&] { object.decode<QString>(u"absent"); }, Kind::KeyNotFound},
    };
    for (const auto& f : failures)
        EXPECT_EQ(failure(f.decodeIt).first, f.kind) << f.what;

    EXPECT_FALSE(object.decodeIfPresent<QString>(u"n").has_value());
    EXPECT_FALSE(object.decodeIfPresent<QString>(u"absent").has_value());
    // Optional decoding forgives null and a missing key, but a value of the wrong type is still an
    // error.
    EXPECT_EQ(failure([&] { object.decodeIfPresent<QString>(u"i"); }).first, Kind::TypeMismatch);
}

TEST(JsonDocument, RejectsInvalidUtf8InStrings)
{
    // The byte FF never occurs in UTF-8. Parsing stands outside the failure check, so it has to
    // accept the text; the fault is reported when the string is decoded.
    const Document doc = Document::parse(QByteArray("[\"ab\xff\"]"));
    EXPECT_EQ(failure([&] { rootOf(doc).decode<QList<QString>>(); }).first, Kind::DataCorrupted);
}

TEST(JsonDocument, MatchesFieldsThroughTheKeyRuleButKeepsFreeMapKeys)
{
    const Document doc = Document::parse(
        R"({"stream_icon":"a","streamIcon":"b","rating_5based":1,"tags":{"handler_name":"x","language":"en"}})");
    // Under this rule stream_icon and streamIcon both answer to streamIcon, and the earlier one in
    // the document is used. Once converted, the original spelling no longer matches.
    const Object converted = doc.root(KeyDecoding::ConvertFromSnakeCase).toObject();
    EXPECT_EQ(converted.decode<QString>(u"streamIcon"), QStringLiteral("a")); // the first match wins
    EXPECT_TRUE(converted.contains(u"rating5Based"));
    EXPECT_FALSE(converted.contains(u"stream_icon"));
    // The keys of a map are data, not field names, so handler_name keeps its underscore even under
    // the converting rule.
    const auto tags = converted.decode<QMap<QString, QString>>(u"tags");
    EXPECT_EQ(tags.keys(), (QList<QString>{"handler_name", "language"}));

    const Object exact = doc.root(KeyDecoding::UseKeys).toObject();
    EXPECT_EQ(exact.decode<QString>(u"stream_icon"), QStringLiteral("a"));
    EXPECT_EQ(exact.decode<QString>(u"streamIcon"), QStringLiteral("b"));
    EXPECT_FALSE(exact.contains(u"rating5Based"));
}

TEST(JsonDocument, ErrorsCarryTheCodingPath)
{
    const Document doc = Document::parse(
        R"({"info":{"video":[{"width":1},{"width":2},{"width":"3"}]},"list":[[0],[1,{"x":null}]]})");
    const Value root = rootOf(doc);
    auto widths = [&] {
        // The first two widths decode; the third is a string, so the error names index 2, counted
        // from zero.
        root.toObject().required(u"info").toObject().required(u"video").toArray().forEach(
            [](const Value& v) { v.toObject().decode<qint64>(u"width"); });
    };
    EXPECT_EQ(failure(widths), std::make_pair(Kind::TypeMismatch, QStringLiteral("info.video[2].width")));

    auto missing = [&] { root.toObject().required(u"info").toObject().decode<qint64>(u"audio"); };
    // The path of a missing key includes the key itself, not just the object that lacks it.
    EXPECT_EQ(failure(missing), std::make_pair(Kind::KeyNotFound, QStringLiteral("info.audio")));

    auto nested = [&] {
        root.toObject().required(u"list").toArray().forEach([](const Value& inner) {
            inner.toArray().forEach([](const Value& v) {
                // Skips the plain numbers 0 and 1, so the null inside the object is the first
                // thing to fail: second inner array, second element, member x.
                if (v.type() == Value::Type::Object)
                    v.toObject().decode<QString>(u"x");
            });
        });
    };
    EXPECT_EQ(failure(nested), std::make_pair(Kind::ValueNotFound, QStringLiteral("list[1][1].x")));

    const auto mismatch = testsupport::thrown<DecodingError>([&] { root.toObject().decode<QString>(u"info"); });
    ASSERT_TRUE(mismatch);
    EXPECT_EQ(mismatch->message(), QStringLiteral("Type mismatch at info: expected a string, found an object"));
}

TEST(JsonDocument, AcceptsAnyTopLevelValueAndConvertsToQtJson)
{
    // A leading UTF-8 byte order mark and blanks around the value are allowed.
    EXPECT_EQ(decode<QString>(QByteArray("\xEF\xBB\xBF \"x\" ")), QStringLiteral("x"));
    EXPECT_EQ(decode<QList<qint64>>("[1, 2 ,3]"), (QList<qint64>{1, 2, 3}));
    // The smallest qint64 has a magnitude one above the largest, so reading the digits as a
    // positive qint64 and negating would overflow.
    EXPECT_EQ(decode<qint64>(QByteArray::number(std::numeric_limits<qint64>::min())),
              std::numeric_limits<qint64>::min());

    const Document doc = Document::parse(R"({"a":[1,2.5,"x",null,true],"b":{}})");
    const QJsonValue json = doc.root().toJsonValue();
    EXPECT_EQ(json[QLatin1String("a")][1].toDouble(), 2.5);
    EXPECT_EQ(json[QLatin1String("a")][2].toString(), QStringLiteral("x"));
    EXPECT_TRUE(json[QLatin1String("b")].isObject());
}

TEST(JsonDocument, ReadsStringsWhateverWhereTheirSpecialBytesFall)
{
    // Strings are skipped eight bytes at a time: put each kind of special byte at every offset
    // around those boundaries and compare with what Qt's own writer meant.
    const QString specials[] = {QStringLiteral("\""), QStringLiteral("\\"), QStringLiteral("é"), QStringLiteral("\n"),
                                QStringLiteral("😀"), QStringLiteral("/")};
    for (const QString& special : specials) {
        // Lengths 0 to 19 with the special character at every position reach past two blocks of
        // eight. Qt escapes the quote, the backslash and the newline but writes é and the emoji as
        // raw UTF-8, so escapes and multi-byte sequences are both covered.
        for (int length = 0; length < 20; ++length) {
            for (int at = 0; at <= length; ++at) {
                QString text(length, u'a');
                text.insert(at, special);
                // The second string holds the special character twice and begins at an offset that
                // moves with the first one's length.
                const QByteArray json = QJsonDocument(QJsonArray{text, text + text}).toJson(QJsonDocument::Compact);
                const auto decoded = decode<QList<QString>>(json);
                ASSERT_EQ(decoded, (QList<QString>{text, text + text})) << json.constData();
            }
        }
    }
    // A raw control character inside a string is not JSON, wherever it falls.
    for (int at = 0; at < 17; ++at) {
        QByteArray json = "[\"" + QByteArray(16, 'a') + "\"]";
        // Index 2 is the first letter, behind the bracket and the quote. The last pass writes to
        // index 18, the closing quote, so there the tab stands in a string that also never ends.
        json[2 + at] = '\t';
        EXPECT_EQ(failure([&] { Document::parse(json); }).first, Kind::DataCorrupted) << at;
    }
}
