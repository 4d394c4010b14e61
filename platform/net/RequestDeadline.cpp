/*
 * Picks a settings key and a built-in deadline by the kind of client, then lets the stored number
 * override the deadline.
 */
#include "platform/net/RequestDeadline.h"

#include "platform/settings/AppDefaults.h"

namespace platform::net {

std::chrono::milliseconds requestDeadline(ClientKind kind)
{
    using namespace std::chrono_literals;
    const auto [key, fallback] = [kind]() -> std::pair<QString, std::chrono::milliseconds> {
        switch (kind) {
        case ClientKind::guide: return {RequestDeadlineKey::guide, 10min};
        case ClientKind::playlist: return {RequestDeadlineKey::playlist, 10min};
        case ClientKind::xtream: return {RequestDeadlineKey::xtream, 60s};
        case ClientKind::portal: return {RequestDeadlineKey::portal, 60s};
        }
        return {QString(), 60s};
    }();
    const qint64 stored = settings::AppDefaults<qint64>::valueForKey(key, qint64(fallback.count()));
    // Zero and negative numbers count as unset: a stored 1500 gives 1.5 seconds, a stored 0 gives
    // the fallback.
    return stored > 0 ? std::chrono::milliseconds(stored) : fallback;
}

} // namespace platform::net
