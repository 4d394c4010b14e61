/*
 * Checks how the lenient JSON value types decode fields that may arrive in more than one form,
 * such as a number or its text, or a list or a single record. The first tests take one type at a
 * time, going from JSON text to the form chosen, the value read from it, or the kind of error
 * thrown. Later ones cover equality, hashing and encoding, then decode values deep inside a list
 * to pin the exact error text with its path. Most cases sit in tables and print their JSON on
 * failure, so a new case is usually one more row.
 */
#include "app/xtream/DynamicEpisodes.h"
#include "app/xtream/XTCVideo.h"
#include "tests/app/xtream/JsonCases.h"

#include "platform/json/DynamicArray.h"
#include "platform/json/DynamicBool.h"
#include "platform/json/DynamicDouble.h"
#include "platform/json/DynamicNumber.h"
#include "platform/json/DynamicPath.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace xtreamtest;
using platform::json::DynamicArray;
using platform::json::DynamicBool;
using platform::json::DynamicDouble;
using platform::json::DynamicNumber;
using platform::json::DynamicPath;

TEST(DynamicDouble, DecodesNumberFirstThenTextAndReadsTextInTheCLocale)
{
    const auto number = decodeField<DynamicDouble>("7");
    EXPECT_TRUE(number.isDouble());
    EXPECT_EQ(number.doubleValue(), 7.0);
    // A whole number still reads as a double in text, with ".0" added.
    EXPECT_EQ(number.stringValue(), QStringLiteral("7.0"));
    EXPECT_EQ(decodeField<DynamicDouble>("7.25").stringValue(), QStringLiteral("7.25"));

    // Text keeps the string form even when it can't be read as a number, and then counts as 0.
    // Surrounding spaces aren't trimmed, and a comma is no decimal point, so "7,5" gives 0 rather
    // than 7 or 7.5.
    const struct {
        const char* json;
        double doubleValue;
    } texts[] = {
        {"\"7.5\"", 7.5}, {"\"\"", 0}, {"\" 7\"", 0}, {"\"7 \"", 0}, {"\"7,5\"", 0}, {"\"1e3\"", 1000},
        {"\"nan\"", 0},   {"\"inf\"", 0}, // not a usable number: no value
    };
    for (const auto& c : texts) {
        const auto value = decodeField<DynamicDouble>(c.json);
        EXPECT_TRUE(value.isString()) << c.json;
        EXPECT_EQ(value.doubleValue(), c.doubleValue) << c.json;
    }
    // value() tells "no number" apart from a real zero, which doubleValue() can't do.
    EXPECT_FALSE(decodeField<DynamicDouble>("\"nan\"").value().has_value());

    // Neither form accepts these. 1e400 is written as a number but lies beyond the range of a
    // double, hence corrupted data rather than a type mismatch.
    const struct {
        const char* json;
        Kind kind;
    } failures[] = {
        {"true", Kind::TypeMismatch}, {"[1]", Kind::TypeMismatch}, {"{}", Kind::TypeMismatch},
        {"null", Kind::ValueNotFound}, {"1e400", Kind::DataCorrupted},
    };
    for (const auto& c : failures)
        EXPECT_EQ(errorKind([&] { decodeField<DynamicDouble>(c.json); }), c.kind) << c.json;
}

TEST(DynamicNumber, DecodesTextFirstThenWholeNumbers)
{
    // Digits in quotes stay text; they aren't turned into the number form.
    EXPECT_TRUE(decodeField<DynamicNumber>("\"12\"").isString());
    EXPECT_TRUE(decodeField<DynamicNumber>("12").isNumber());
    EXPECT_EQ(decodeField<DynamicNumber>("12").intValue(), 12);
    EXPECT_EQ(decodeField<DynamicNumber>("-12").stringValue(), QStringLiteral("-12"));

    const struct {
        const char* json;
        Kind kind;
    } failures[] = {
        {"12.5", Kind::DataCorrupted}, // a fraction fails the second form
        {"true", Kind::TypeMismatch},
        {"[]", Kind::TypeMismatch},
        {"null", Kind::ValueNotFound},
    };
    for (const auto& c : failures)
        EXPECT_EQ(errorKind([&] { decodeField<DynamicNumber>(c.json); }), c.kind) << c.json;

    // Reading text as an integer yields 0 when it fails. Leading zeros and a plus sign are
    // accepted, but "1.0" is not, and 12345678901234567890 overflows qint64, whose maximum is
    // 9223372036854775807.
    const struct {
        const char* text;
        qint64 intValue;
    } texts[] = {{"0012", 12}, {"+5", 5}, {"-", 0}, {"1.0", 0}, {"12345678901234567890", 0}, {"", 0}, {" 7", 0}};
    for (const auto& c : texts)
        EXPECT_EQ(DynamicNumber::string(QString::fromLatin1(c.text)).intValue(), c.intValue) << c.text;
}

TEST(DynamicBool, DecodesBooleansThenIntegers)
{
    EXPECT_TRUE(decodeField<DynamicBool>("true").isBool());
    const auto one = decodeField<DynamicBool>("1");
    EXPECT_TRUE(one.isBinaryInt());
    EXPECT_TRUE(one.boolValue());
    // Unlike C++ truth values, 1 counts as true while 2 and -1 decode without error and read as
    // false.
    EXPECT_FALSE(decodeField<DynamicBool>("2").boolValue());
    EXPECT_FALSE(decodeField<DynamicBool>("-1").boolValue());
    // Encoding writes the boolean meaning, so the original integer 2 is lost.
    EXPECT_EQ(DynamicBool::binaryInt(2).toJson(), QJsonValue(false));
    EXPECT_EQ(decodeField<DynamicBool>("\"1\""), DynamicBool::binaryInt(1)) << "the digit in text is the same flag";
    EXPECT_EQ(decodeField<DynamicBool>("\"0\""), DynamicBool::binaryInt(0));
    // Text other than a digit flag is refused as the wrong type, whereas a fraction is a number
    // that doesn't fit and so counts as corrupted data.
    EXPECT_EQ(errorKind([] { decodeField<DynamicBool>("\"yes\""); }), Kind::TypeMismatch);
    EXPECT_EQ(errorKind([] { decodeField<DynamicBool>("1.5"); }), Kind::DataCorrupted);
    EXPECT_EQ(errorKind([] { decodeField<DynamicBool>("null"); }), Kind::ValueNotFound);
}

TEST(DynamicPath, TakesListsOrOneTextAndTurnsOtherFailuresIntoNull)
{
    const auto list = decodeField<DynamicPath>(R"(["a","b"])");
    EXPECT_TRUE(list.isStrings());
    EXPECT_EQ(list.paths(), (QStringList{"a", "b"}));
    const auto one = decodeField<DynamicPath>(R"("a")");
    EXPECT_TRUE(one.isString());
    // paths() hides the form: a lone text reads as a list of one, and null as an empty list.
    EXPECT_EQ(one.paths(), QStringList{"a"});
    EXPECT_TRUE(decodeField<DynamicPath>("null").isNull());
    EXPECT_TRUE(decodeField<DynamicPath>(R"(["a",null])").isNull()); // value not found inside the list
    EXPECT_TRUE(decodeField<DynamicPath>("null").paths().isEmpty());
    // A wrong kind still throws, alone or inside a list; it is a missing value that becomes null.
    for (const char* json : {"1", "[1,2]", "{}"})
        EXPECT_EQ(errorKind([&] { decodeField<DynamicPath>(json); }), Kind::TypeMismatch) << json;
    // Encoding uses a list whatever the form, so a lone text comes back from its own JSON as a
    // list and null as an empty list.
    EXPECT_EQ(DynamicPath::string("a").toJson(), QJsonValue(QJsonArray{"a"}));
    EXPECT_EQ(DynamicPath::null().toJson(), QJsonValue(QJsonArray{}));
}

TEST(DynamicArray, FollowsTheListThenSingleRecordRule)
{
    using Videos = DynamicArray<XTC::Video>;
    // An empty list keeps the list form and is not the same as null, though both may hold no
    // elements.
    const auto empty = decodeField<Videos>("[]");
    EXPECT_TRUE(empty.isValues());
    EXPECT_TRUE(empty.elements().isEmpty());

    const auto single = decodeField<Videos>(R"({"index":0,"width":1920,"height":1080})");
    ASSERT_TRUE(single.isValue());
    // Callers can loop over elements() without asking whether the reply held a list or a bare
    // record.
    EXPECT_EQ(single.elements().size(), 1);
    EXPECT_EQ(single.elements().first().width, 1920);

    EXPECT_TRUE(decodeField<Videos>("null").isNull());
    // A missing key or a fraction inside the list empties it rather than failing the reply.
    EXPECT_TRUE(decodeField<Videos>(R"([{"index":0,"width":1,"height":1},{"width":1,"height":1}])").isNull());
    EXPECT_TRUE(decodeField<Videos>(R"([{"index":0.5,"width":1,"height":1}])").isNull());

    // A wrong kind inside a list is not forgiven the way a missing key is. Nor is a missing key in
    // a bare record, where no list is there to be emptied.
    const struct {
        const char* json;
        Kind kind;
    } failures[] = {
        {R"([{"index":0,"width":"wide","height":1}])", Kind::TypeMismatch}, // wrong kind inside the list
        {R"({"width":1,"height":1})", Kind::KeyNotFound},                // single record: its own error stands
        {R"({})", Kind::KeyNotFound},
        {R"("")", Kind::TypeMismatch},
    };
    for (const auto& c : failures)
        EXPECT_EQ(errorKind([&] { decodeField<Videos>(c.json); }), c.kind) << c.json;
}

TEST(DynamicValues, EqualityAndHashingFollowTheFormThatArrived)
{
    // The form is part of equality, so equal numeric values don't make two objects equal.
    EXPECT_NE(DynamicDouble::number(7.0), DynamicDouble::string("7"));
    EXPECT_EQ(DynamicDouble::number(7.0).doubleValue(), DynamicDouble::string("7").doubleValue());
    EXPECT_EQ(DynamicDouble::number(0.0), DynamicDouble::number(-0.0));
    // The two zeros compare equal but differ in their sign bit, so hashing the raw bits would
    // break the rule that equal values share a hash.
    EXPECT_EQ(qHash(DynamicDouble::number(0.0)), qHash(DynamicDouble::number(-0.0)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN differs from itself, as for plain doubles, so a value holding it can't be found again by
    // equality.
    EXPECT_NE(DynamicDouble::number(nan), DynamicDouble::number(nan));

    EXPECT_NE(DynamicNumber::number(7), DynamicNumber::string("7"));
    // The form goes into the hash as well, keeping 7 and "7" apart there too.
    EXPECT_NE(qHash(DynamicNumber::number(7)), qHash(DynamicNumber::string("7")));
    EXPECT_EQ(qHash(DynamicNumber::string("7")), qHash(DynamicNumber::string("7")));
    EXPECT_NE(DynamicBool::boolean(true), DynamicBool::binaryInt(1));
    EXPECT_NE(DynamicPath::string("a"), DynamicPath::strings({"a"}));
    EXPECT_EQ(DynamicPath::null(), DynamicPath::null());

    // Encoding gives the text form of numbers: decoding it back changes the form, not the value.
    const QJsonValue encoded = DynamicNumber::number(42).toJson();
    EXPECT_EQ(encoded, QJsonValue(QStringLiteral("42")));
    EXPECT_EQ(DynamicDouble::number(7.0).toJson(), QJsonValue(QStringLiteral("7.0")));
}

namespace {
// A record whose "v" is required, for lenient values deep in a list.
template <typename T>
struct Holder {
    T v;
    // Passes errors from the field straight through, with "v" already in their path.
    static Holder decode(const platform::json::Value& value) { return {platform::json::Object(value).decode<T>(u"v")}; }
};

// Names the form as well as the content, so a list of one ("texts a") can't pass for a lone text
// ("text a").
QString described(const DynamicPath& path)
{
    if (path.isNull())
        return QStringLiteral("null");
    return (path.isStrings() ? QStringLiteral("texts ") : QStringLiteral("text ")) + path.paths().join(u',');
}
QString described(const DynamicArray<XTC::Video>& videos)
{
    if (videos.isNull())
        return QStringLiteral("null");
    return (videos.isValues() ? QStringLiteral("list of %1") : QStringLiteral("one of %1")).arg(videos.elements().size());
}
QString described(const DynamicEpisodes& episodes)
{
    if (episodes.isNull())
        return QStringLiteral("null");
    // The keys show how the episodes were grouped, whether they came as a list or as an object.
    return (episodes.isArray() ? QStringLiteral("seasons ") : QStringLiteral("keyed ")) + episodes.dictionary().keys().join(u',');
}

// The third record's "v" of a list whose first two hold null: the value as decoded, or the
// whole text of the error (its coding path included).
template <typename T>
QString thirdInList(const char* json)
{
    // Turning errors into text lets one table column hold both successes and failures.
    try {
        // The JSON is spliced in as raw bytes, so a case may hold malformed text. The two null
        // records decode without error for the types used here, which puts the value under test at
        // index 2 and makes its error paths start with [2].v.
        const auto list = decodeReply<QList<Holder<T>>>(QByteArray(R"([{"v":null},{"v":null},{"v":)") + json + "}]");
        return described(list.at(2).v);
    } catch (const DecodingError& error) {
        return error.message();
    }
}
} // namespace

// The form is told from the value before it is decoded; every form and every failure still
// decodes as it did when the list form was tried first, errors and their paths included.
TEST(DynamicValues, FormsAndFailuresDecodeAsWhenTheListWasTriedFirst)
{
    // The first bad element of a list decides. In ["a",null,1] the null comes first and gives
    // null; in ["a",1,null] the number comes first, the list form is dropped, and the error is
    // that of the single text form: a string was expected but an array found.
    const struct {
        const char* json;
        const char* outcome;
    } paths[] = {
        {R"(["a","b"])", "texts a,b"},
        {R"([])", "texts "},
        {R"("a")", "text a"},
        {"null", "null"},
        {R"(["a",null,1])", "null"},
        {"[\"a\",\"\xC3\x28\",1]", "null"}, // a text that is not UTF-8 before another kind
        {R"(["a",1,null])", "Type mismatch at [2].v: expected a string, found an array"},
        {"1", "Type mismatch at [2].v: expected a string, found a number"},
        {"true", "Type mismatch at [2].v: expected a string, found a boolean"},
        {"{}", "Type mismatch at [2].v: expected a string, found an object"},
    };
    for (const auto& c : paths)
        EXPECT_EQ(thirdInList<DynamicPath>(c.json).toStdString(), c.outcome) << c.json;

    // A list with a wrong kind inside reports the mismatch of the single record form, at [2].v,
    // and says nothing of the "width" that caused it. A bare record reports its own missing key,
    // with the path reaching down to "index".
    const struct {
        const char* json;
        const char* outcome;
    } videos[] = {
        {R"([{"index":0,"width":1,"height":1}])", "list of 1"},
        {R"({"index":0,"width":1,"height":1})", "one of 1"},
        {"null", "null"},
        {R"([{"width":1,"height":1}])", "null"},
        {R"([null])", "null"},
        {R"([{"index":0,"width":"wide","height":1}])", "Type mismatch at [2].v: expected an object, found an array"},
        {R"({"width":1,"height":1})", "Key not found at [2].v.index: no value for the key \"index\""},
        {R"("")", "Type mismatch at [2].v: expected an object, found a string"},
        {"7", "Type mismatch at [2].v: expected an object, found a number"},
    };
    for (const auto& c : videos)
        EXPECT_EQ(thirdInList<DynamicArray<XTC::Video>>(c.json).toStdString(), c.outcome) << c.json;

    // In the first row the empty list at position 0 is keyed 0, while the second list is keyed 2,
    // the season its episode states, not its position 1. A record lacking "info" and "season"
    // empties the whole value to null. In the keyed form a bad element keeps its full path: key
    // "1", then index 0, gives [2].v.1[0].
    const struct {
        const char* json;
        const char* outcome;
    } episodes[] = {
        {R"([[],[{"id":"1","title":"A","info":{},"season":2}]])", "seasons 0,2"},
        {R"({"3":[]})", "keyed 3"},
        {"null", "null"},
        {R"([[{"id":"1","title":"A"}]])", "null"},
        {R"([1])", "Type mismatch at [2].v: expected an object, found an array"},
        {R"("")", "Type mismatch at [2].v: expected an object, found a string"},
        {R"({"1":[1]})", "Type mismatch at [2].v.1[0]: expected an object, found a number"},
    };
    for (const auto& c : episodes)
        EXPECT_EQ(thirdInList<DynamicEpisodes>(c.json).toStdString(), c.outcome) << c.json;
}
