/*
 * Checks how an Xtream account is named, turned into a playlist address and recovered from one,
 * and how it compares, hashes and goes through JSON. The central rule is the round trip:
 * playlistURL() puts name and password into the query, and fromPlaylist() must rebuild an equal
 * credential from the stored text. Sources that cannot yield an account give an empty optional,
 * while incomplete JSON throws.
 */
#include "app/model/M3UPlaylist.h"
#include "app/xtream/XTCCredential.h"
#include "platform/json/Decoding.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using XTC::Credential;

namespace {
M3U::Playlist storedPlaylist(M3U::PlaylistType type, const QString& url, const QString& title = QString())
{
    M3U::Playlist playlist;
    playlist.type = type;
    playlist.url = QUrl(url);
    playlist.title = title;
    return playlist;
}
} // namespace

TEST(XTCCredential, TitleRule)
{
    const QUrl server(QStringLiteral("http://portal.test:8080/c"));
    EXPECT_EQ(Credential::make(QStringLiteral("Mine"), server, "u", "p").title, QStringLiteral("Mine"));
    // A title of one space is kept, so the host replaces just a missing or empty title, not a
    // blank one.
    EXPECT_EQ(Credential::make(QStringLiteral(" "), server, "u", "p").title, QStringLiteral(" "));
    EXPECT_EQ(Credential::make(QString(), server, "u", "p").title, QStringLiteral("portal.test"));
    EXPECT_EQ(Credential::make(std::nullopt, server, "u", "p").title, QStringLiteral("portal.test"));
    // Without a scheme, "portal" is parsed as a path and has no host, so the title falls back to
    // the address text.
    EXPECT_EQ(Credential::make(std::nullopt, QUrl(QStringLiteral("portal")), "u", "p").title, QStringLiteral("portal"));
}

TEST(XTCCredential, PlaylistUrlRoundTripsAwkwardAccounts)
{
    // Pairing each entry with each gives 36 accounts, including the empty name with the empty
    // password. The entries contain characters that separate query items, start a fragment or
    // begin an escape.
    const QStringList awkward = {QStringLiteral("plain"), QStringLiteral("a+b&c=d"), QStringLiteral("with space"),
                                 QStringLiteral("Jürgen/ß#?"), QString(), QStringLiteral("100%")};
    for (const QString& name : awkward) {
        for (const QString& password : awkward) {
            const Credential account =
                Credential::make(QStringLiteral("T"), QUrl(QStringLiteral("http://portal.test:8080")), name, password);
            const QUrl playlistURL = account.playlistURL();
            // Stored as text and read back, as the playlist table and the subscription store do.
            const QUrl stored(playlistURL.toString(QUrl::FullyEncoded));
            EXPECT_EQ(stored.toString(QUrl::FullyEncoded), playlistURL.toString(QUrl::FullyEncoded));
            // The title travels in the playlist and not in the address, so "T" is passed again;
            // otherwise the host would become the title and the equality below would fail.
            const auto back = Credential::fromPlaylist(storedPlaylist(M3U::PlaylistType::xtc, stored.toString(), "T"));
            ASSERT_TRUE(back);
            EXPECT_EQ(back->serverURL, account.serverURL);
            EXPECT_EQ(back->username, name);
            EXPECT_EQ(back->password, password);
            EXPECT_EQ(*back, account);
        }
    }
    const Credential plus = Credential::make(std::nullopt, QUrl(QStringLiteral("http://h")), "a b", "x+y");
    // The space becomes %20 and the plus %2B, so neither can be mistaken for the other when read
    // back.
    EXPECT_EQ(plus.playlistURL().toString(QUrl::FullyEncoded), QStringLiteral("http://h?username=a%20b&password=x%2By"));
}

TEST(XTCCredential, FromStoredPlaylists)
{
    const auto noPassword = Credential::fromPlaylist(
        storedPlaylist(M3U::PlaylistType::xtc, QStringLiteral("http://portal.test/?username=u#frag")));
    // A missing password is accepted and read as empty. Query and fragment are removed from the
    // server address, but its path "/" stays.
    ASSERT_TRUE(noPassword);
    EXPECT_EQ(noPassword->password, QString());
    EXPECT_EQ(noPassword->serverURL, QUrl(QStringLiteral("http://portal.test/")));
    EXPECT_EQ(noPassword->title, QStringLiteral("portal.test"));
    EXPECT_EQ(noPassword->channels, 0);

    // The playlist type decides first: a username in the query does not make an m3u playlist an
    // account.
    EXPECT_FALSE(Credential::fromPlaylist(storedPlaylist(M3U::PlaylistType::m3u, QStringLiteral("http://p/?username=u"))));
    EXPECT_FALSE(Credential::fromPlaylist(storedPlaylist(M3U::PlaylistType::stb, QStringLiteral("http://p/?mac=00"))));
    EXPECT_FALSE(Credential::fromPlaylist(storedPlaylist(M3U::PlaylistType::xtc, QString())));

    EXPECT_TRUE(Credential::fromSubscription("t", QUrl("http://p"), "u", "p"));
    // Unlike make(), which derives a missing title from the host, this needs title and password to
    // be present.
    EXPECT_FALSE(Credential::fromSubscription(std::nullopt, QUrl("http://p"), "u", "p"));
    EXPECT_FALSE(Credential::fromSubscription("t", QUrl("http://p"), "u", std::nullopt));
}

TEST(XTCCredential, EqualityHashingAndJsonForm)
{
    Credential a = Credential::make("T", QUrl("http://p"), "u", "p");
    Credential b = a;
    // The channel count takes part in equality, so a credential with a new count no longer equals
    // its older copy.
    b.channels = 5;
    EXPECT_NE(a, b);
    EXPECT_EQ(qHash(a), qHash(Credential::make("T", QUrl("http://p"), "u", "p")));

    const QByteArray json = QJsonDocument(b.toJson()).toJson();
    EXPECT_EQ(platform::json::decode<Credential>(json), b);
    // This object has no channels member, and decoding fails instead of filling in a count.
    EXPECT_THROW(platform::json::decode<Credential>(R"({"serverURL":"http://p","username":"u","password":"p","title":"T"})"),
                 platform::json::DecodingError);
}
