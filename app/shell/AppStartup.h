#pragma once

namespace shell {

class AppServices;

// What the application does once per process before its window shows, in order: the player's
// storage root, the first-launch flag, the web-service tokens, and the refresh of the playlists
// that are due (by the app-wide frequency, read once; disabled when absent or unreadable). Both
// of the last two run on their own; nothing waits for them.
void startUp(AppServices& services);

} // namespace shell
