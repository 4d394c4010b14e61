/*
 * Checks how text becomes part of a URL and comes back unchanged: single strings, query items,
 * path segments and file extensions. The calls return a new URL, so the tests chain them by
 * feeding each result into the next. Expected values are compared in fully encoded form, because a
 * decoded form would hide whether a plus, slash or space had been escaped.
 */
#include "platform/net/QueryEncoder.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using platform::net::QueryEncoder;

TEST(QueryEncoder, EncodesEverythingButUnreservedCharacters)
{
    EXPECT_EQ(QueryEncoder::encode(u"aZ09-._~"), QStringLiteral("aZ09-._~"));
    // A space becomes %20 and not a plus, and the percent sign is escaped too, so text that
    // already looks encoded survives a round trip.
    EXPECT_EQ(QueryEncoder::encode(u"a+b c&d=e/f?g#h%i"), QStringLiteral("a%2Bb%20c%26d%3De%2Ff%3Fg%23h%25i"));
    // Encoding works on UTF-8 bytes: the one letter é is the two bytes C3 A9 and gives two
    // escapes.
    EXPECT_EQ(QueryEncoder::encode(QStringLiteral("é")), QStringLiteral("%C3%A9"));
    // A bare plus is read as a space while %2B is read as a plus, which is why encode must never
    // leave a plus as it is.
    EXPECT_EQ(QueryEncoder::decode(u"a%2Bb+c%C3%A9"), QStringLiteral("a+b+cé"));
}

TEST(QueryEncoder, QueryItemsRoundTripThroughTheUrlText)
{
    // These values hold the characters that separate or end parts of a URL. The empty one must
    // still produce an item, as the count of two below requires.
    const QStringList awkward = {QStringLiteral("p+ss/w&rd=1 #x"), QStringLiteral("Jürgen ørsted"), QString(),
                                 QStringLiteral("100%"), QStringLiteral("a;b,c:d@e")};
    for (const QString& value : awkward) {
        const QUrl base(QStringLiteral("http://host:8080/c"));
        QUrl url = QueryEncoder::appendingQueryItem(base, u"username", value);
        url = QueryEncoder::appendingQueryItem(url, u"password", value);
        // The text survives a trip through storage as a string.
        const QUrl reread(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
        ASSERT_TRUE(reread.isValid()) << value.toStdString();
        EXPECT_EQ(reread.toString(QUrl::FullyEncoded), url.toString(QUrl::FullyEncoded));
        EXPECT_EQ(QueryEncoder::queryItemValue(reread, u"username"), value);
        EXPECT_EQ(QueryEncoder::queryItemValue(reread, u"password"), value);
        const auto items = QueryEncoder::queryItems(reread);
        // ASSERT stops the test here, since reading items[0] from an empty list would be out of
        // range.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].first, QStringLiteral("username"));
        // Qt's own reader agrees on the value ("+" was encoded, so it is not read as a space).
        EXPECT_EQ(QUrlQuery(reread).queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), value);
    }
    const QUrl withPlus = QueryEncoder::appendingQueryItem(QUrl(QStringLiteral("http://h")), u"password", u"a+b");
    EXPECT_EQ(withPlus.toString(QUrl::FullyEncoded), QStringLiteral("http://h?password=a%2Bb"));
}

TEST(QueryEncoder, AppendsPathSegmentsWithOneSlash)
{
    // Bases with and without a trailing slash lead to the same address. The slash inside "u/ser"
    // becomes %2F, so the name stays one segment and does not split into two.
    const struct {
        const char* base;
        const char* expected;
    } cases[] = {
        {"http://host:8080", "http://host:8080/u%2Fser/p%20w%2B/42"},
        {"http://host:8080/", "http://host:8080/u%2Fser/p%20w%2B/42"},
        {"http://host/c", "http://host/c/u%2Fser/p%20w%2B/42"},
        {"http://host/c/", "http://host/c/u%2Fser/p%20w%2B/42"},
    };
    for (const auto& c : cases) {
        QUrl url = QueryEncoder::appendingPathSegment(QUrl(QString::fromLatin1(c.base)), u"u/ser");
        url = QueryEncoder::appendingPathSegment(url, u"p w+");
        url = QueryEncoder::appendingPathSegment(url, u"42");
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.expected)) << c.base;
    }
    const QUrl film = QueryEncoder::appendingPathExtension(QUrl(QStringLiteral("http://h/movie/42")), u"mkv");
    EXPECT_EQ(film.toString(QUrl::FullyEncoded), QStringLiteral("http://h/movie/42.mkv"));
    // An empty extension returns the address as it was, without a dot at the end.
    EXPECT_EQ(QueryEncoder::appendingPathExtension(film, u""), film);
}

TEST(QueryEncoder, ReplacesTheQueryWithItemsInOrder)
{
    // The old query goes as a whole, the fragment stays behind the new one, and the items keep the
    // order they are given in.
    const QUrl url = QueryEncoder::withQueryItems(QUrl(QStringLiteral("http://h/player_api.php?old=1#frag")),
                                                  {{"username", "a b"}, {"action", "get_live_streams"}});
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("http://h/player_api.php?username=a%20b&action=get_live_streams#frag"));
    EXPECT_FALSE(QueryEncoder::queryItemValue(url, u"old"));
    // Item names are case-sensitive, so "Username" does not find "username".
    EXPECT_FALSE(QueryEncoder::queryItemValue(url, u"Username"));
    // A name without an equals sign counts as present with an empty value, unlike the missing
    // names above, which give no value at all.
    EXPECT_EQ(QueryEncoder::queryItemValue(QUrl(QStringLiteral("http://h?flag&x=")), u"flag"), QString());
}
