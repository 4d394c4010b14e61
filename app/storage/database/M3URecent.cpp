#include "app/storage/database/M3URecent.h"

namespace M3U {

size_t qHash(const Recent& recent, size_t seed) noexcept
{
    return qHash(recent.playlist, qHash(recent.channel, seed));
}

} // namespace M3U
