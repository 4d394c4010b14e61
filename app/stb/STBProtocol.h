#pragma once

#include <QLatin1StringView>
#include <QStringView>

// The words that a Stalker-style portal defines: script, query item names, actions, headers.
namespace STB::Protocol {

inline constexpr QLatin1StringView script{"portal.php"};

namespace Item {
inline constexpr QLatin1StringView action{"action"};
inline constexpr QLatin1StringView jsHttpRequest{"JsHttpRequest"};
inline constexpr QLatin1StringView type{"type"};
inline constexpr QLatin1StringView sortedBy{"sortedby"};
inline constexpr QLatin1StringView forceChannelLinkCheck{"force_ch_link_check"};
inline constexpr QLatin1StringView fav{"fav"};
inline constexpr QLatin1StringView hd{"hd"};
inline constexpr QLatin1StringView page{"p"};
inline constexpr QLatin1StringView genre{"genre"};
inline constexpr QLatin1StringView forcedStorage{"forced_storage"};
inline constexpr QLatin1StringView disableAd{"disable_ad"};
inline constexpr QLatin1StringView download{"download"};
inline constexpr QLatin1StringView cmd{"cmd"};
inline constexpr QLatin1StringView movieId{"movie_id"};
inline constexpr QLatin1StringView series{"series"};
} // namespace Item

namespace Action {
inline constexpr QLatin1StringView handshake{"handshake"};
inline constexpr QLatin1StringView getGenres{"get_genres"};
inline constexpr QLatin1StringView getCategories{"get_categories"};
inline constexpr QLatin1StringView getAllChannels{"get_all_channels"};
inline constexpr QLatin1StringView getOrderedList{"get_ordered_list"};
inline constexpr QLatin1StringView createLink{"create_link"};
inline constexpr QLatin1StringView getProfile{"get_profile"};
} // namespace Action

namespace Value {
inline constexpr QLatin1StringView jsHttpRequest{"1-xml"};
inline constexpr QLatin1StringView sortByNumber{"number"};
inline constexpr QLatin1StringView forcedStorageUndefined{"undefined"};
} // namespace Value

// The member of every reply that holds the payload.
inline constexpr QStringView replyPayloadKey{u"js"};

namespace Header {
inline constexpr char cookie[] = "Cookie";
inline constexpr char userAgent[] = "User-Agent";
inline constexpr char authorization[] = "Authorization";
inline constexpr char etag[] = "Etag";
inline constexpr char macCookiePrefix[] = "mac=";
inline constexpr char bearerPrefix[] = "Bearer ";
// Portals serve set-top boxes and expect to be spoken to as one.
inline constexpr char userAgentValue[] = "Mozilla/5.0 (QtEmbedded; U; Linux; C)";
} // namespace Header

// The query item of a stored portal playlist's URL that holds the MAC.
inline constexpr QLatin1StringView playlistMacItem{"mac"};

// Channel URLs on this prefix are placeholders that "create_link" exchanges for a playable one.
inline constexpr QLatin1StringView placeholderLinkPrefix{"http://localhost/"};

} // namespace STB::Protocol
