/*
 * Checks how typed text becomes a playlist, an account or a portal, or is refused with
 * UserInput::Error. The address rule is tested first by itself through a parameterised table, then
 * its encoding step, then the validate() of each form, which applies the same rule to its address
 * field. Text is trimmed, percent-encoded only if it holds no percent sign, and then parsed. The
 * forms differ in what else can fail: the playlist needs a title, the portal a MAC, and the
 * account nothing more. The tests share no state, so they can run in any order.
 */
#include "app/playlists/UserInput.h"

#include "tests/support/Thrown.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The address rule, as the three forms share it: what reaches the parser, or none for invalid.
struct AddressCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of ASCII letters and
    // digits only.
    const char* name;
    QString typed;
    std::optional<QString> address;
};

class AddressRuleTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressRuleTest, TrimsEncodesAndParses)
{
    const AddressCase& c = GetParam();
    // The invalid rows leave here, because the comparison below reads an optional that is empty
    // for them.
    if (!c.address) {
        EXPECT_TRUE(testsupport::thrown<UserInput::Error>([&] { UserInput::validatedAddress(c.typed); }));
        return;
    }
    // The fully encoded form is compared, since the default text of a QUrl may show some escapes
    // decoded and hide a difference.
    EXPECT_EQ(UserInput::validatedAddress(c.typed).toString(QUrl::FullyEncoded), *c.address);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressRuleTest,
    ::testing::Values(
        AddressCase{"Empty", "", std::nullopt},
        AddressCase{"WhiteSpaceOnly", " \t\n\u00A0\u2028", std::nullopt},
        AddressCase{"TrimmedAtBothEnds", "\u0085 http://h/p.m3u \r\n", "http://h/p.m3u"},
        AddressCase{"SpaceInside", "http://h/a b", "http://h/a%20b"},
        AddressCase{"NumberSignIsNoFragment", "http://h/p#x", "http://h/p%23x"},
        AddressCase{"NonAsciiAsUtf8Bytes", "http://h/\u00E9", "http://h/%C3%A9"},
        AddressCase{"QueryCharactersKept", "http://u:p@h:8/a?b=c&d=e;f,g!$'()*+~", "http://u:p@h:8/a?b=c&d=e;f,g!$'()*+~"},
        AddressCase{"BracketsAndQuotesEncoded", "http://h/[\"<>\\^`{|}]", "http://h/%5B%22%3C%3E%5C%5E%60%7B%7C%7D%5D"},
        AddressCase{"PercentTakenAsEncoded", " http://h/a%20b?q=%C3%A9 ", "http://h/a%20b?q=%C3%A9"},
        AddressCase{"PercentWithAStraySpaceFails", "http://h/a b%20", std::nullopt},
        AddressCase{"BareWordPasses", "word", "word"}),
    [](const auto& info) { return std::string(info.param.name); });

// The percent rule without trimming or parsing: three blanks give three %20, while "100% a b"
// comes back unchanged, blanks included.
TEST(PercentEncodedForQueryTest, EncodesOnlyWithoutAPercentSign)
{
    EXPECT_EQ(UserInput::percentEncodedForQuery(""), "");
    EXPECT_EQ(UserInput::percentEncodedForQuery("   "), "%20%20%20");
    EXPECT_EQ(UserInput::percentEncodedForQuery("a b"), "a%20b");
    EXPECT_EQ(UserInput::percentEncodedForQuery("#"), "%23");
    EXPECT_EQ(UserInput::percentEncodedForQuery("\u00E9"), "%C3%A9");
    EXPECT_EQ(UserInput::percentEncodedForQuery("100% a b"), "100% a b");
}

// The title is tested for emptiness before it is trimmed. Three blanks therefore pass and are
// stored as an empty title, while a title with nothing typed is refused. The address is trimmed
// first, so two blanks count as none.
TEST(PlaylistValidationTest, TitleCountsAsTypedAndIsTrimmedAfter)
{
    EXPECT_TRUE(testsupport::thrown<UserInput::Error>([] { UserInput::M3UPlaylistRaw{"", "http://h/p"}.validate(); }));
    EXPECT_TRUE(testsupport::thrown<UserInput::Error>([] { UserInput::M3UPlaylistRaw{"News", "  "}.validate(); }));
    const auto spaces = UserInput::M3UPlaylistRaw{"   ", "http://h/p"}.validate();
    EXPECT_EQ(spaces.title, "");
    EXPECT_EQ(spaces.url, QUrl("http://h/p"));
    const auto result = UserInput::M3UPlaylistRaw{" My list\n", " http://h/a b "}.validate();
    EXPECT_EQ(result.title, "My list");
    EXPECT_EQ(result.url.toString(QUrl::FullyEncoded), "http://h/a%20b");
    EXPECT_EQ(UserInput::M3UPlaylistRaw::ValidationResult::fromJson(result.toJson()), result);

    try {
        // Caught by hand because the text of the error is checked too; without the failure after
        // the call, a validate() that returned would pass unnoticed.
        UserInput::M3UPlaylistRaw{}.validate();
        ADD_FAILURE() << "an empty input passed";
    } catch (const UserInput::Error& error) {
        EXPECT_STREQ(error.what(), "Input is invalid");
        EXPECT_EQ(error.localizedDescription(), "Input is invalid");
    }
}

// An empty title is replaced by the host of the address, "host.example", without scheme or port.
// When the address has no host, as with "hostless", the address text itself serves.
TEST(AccountValidationTest, OnlyTheAddressCanFailAndTheTitleFallsBack)
{
    const XTC::Credential alone = UserInput::XTCPlaylistRaw{"", " http://host.example:8080 ", "", ""}.validate();
    EXPECT_EQ(alone.serverURL, QUrl("http://host.example:8080"));
    EXPECT_EQ(alone.title, "host.example");
    EXPECT_EQ(alone.username, "");
    EXPECT_EQ(alone.channels, 0);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    EXPECT_EQ((UserInput::XTCPlaylistRaw{"", "hostless", "", ""}.validate().title), "hostless");
    const XTC::Credential typed = UserInput::XTCPlaylistRaw{" Home ", "http://h", " al ice ", " p w "}.validate();
    EXPECT_EQ(typed.title, "Home");
    EXPECT_EQ(typed.username, " al ice ") << "user name and password are never trimmed";
    EXPECT_EQ(typed.password, " p w ");
    EXPECT_TRUE(testsupport::thrown<UserInput::Error>([] { UserInput::XTCPlaylistRaw{"T", " ", "u", "p"}.validate(); }));
}

// The MAC needs at least two characters as typed, and no format is checked. " a" counts as two and
// is stored as "a", while "a" fails. Characters are counted as a reader sees them, so an e with a
// combining accent is one and fails. Case and separators are kept.
TEST(PortalValidationTest, MacCountsAsTypedAndIsOnlyTrimmed)
{
    struct Case {
        QString mac;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"a", std::nullopt},
        {" a", "a"},
        {"00:1a:79:ab:cd:ef", "00:1a:79:ab:cd:ef"},
        {" 00-1A-79 \n", "00-1A-79"},
        {"e\u0301", std::nullopt}, // one character of two code points
    };
    for (const Case& c : cases) {
        const UserInput::STBPlaylistRaw raw{"", "http://portal.example/c/", c.mac};
        if (!c.stored) {
            EXPECT_TRUE(testsupport::thrown<UserInput::Error>([&] { raw.validate(); })) << c.mac.toStdString();
            continue;
        }
        const STB::Portal portal = raw.validate();
        EXPECT_EQ(portal.mac, *c.stored);
        EXPECT_EQ(portal.title, "portal.example");
        EXPECT_EQ(portal.addressURL, QUrl("http://portal.example/c/"));
    }
    // The MAC is long enough here, so the empty address alone causes the error.
    EXPECT_TRUE(testsupport::thrown<UserInput::Error>([] { UserInput::STBPlaylistRaw{"", "", "00:1a"}.validate(); }));
}

} // namespace
