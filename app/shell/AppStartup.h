#pragma once

#include "app/model/M3URefreshFrequency.h"

namespace platform::review {
struct RatingConditions;
}

namespace shell {

class AppServices;

// The steps the application takes once per process before its window shows. startUp() runs
// them in their order; tests record it with steps of their own.
class StartUpSteps {
public:
    virtual ~StartUpSteps() = default;
    virtual void configureRatingPrompt(const platform::review::RatingConditions& conditions) = 0;
    virtual void reportLaunch() = 0;
    virtual void installStorageRoot() = 0;
    virtual bool hasLaunchedOnce() = 0;
    virtual void setHasLaunchedOnce() = 0;
    virtual void registerTokens() = 0;
    virtual M3U::RefreshFrequency readRefreshFrequency() = 0;
    // Starts the refresh of the playlists that are due; returns at once.
    virtual void refreshDuePlaylists(M3U::RefreshFrequency frequency) = 0;
    // The desktop shows notifications without asking: nothing to do.
    virtual void requestNotificationAuthorization() {}
};

// The application's own steps over its services: the rating prompt's counts, the player's
// storage root, the first-launch flag, the web-service tokens, and the refresh of the playlists
// that are due by the app-wide frequency (read once; disabled when absent or unreadable).
// Nothing waits for the tokens or the refresh.
class AppStartUpSteps final : public StartUpSteps {
public:
    explicit AppStartUpSteps(AppServices& services) : services_(services) {}
    void configureRatingPrompt(const platform::review::RatingConditions& conditions) override;
    void reportLaunch() override;
    void installStorageRoot() override;
    bool hasLaunchedOnce() override;
    void setHasLaunchedOnce() override;
    void registerTokens() override;
    M3U::RefreshFrequency readRefreshFrequency() override;
    void refreshDuePlaylists(M3U::RefreshFrequency frequency) override;

private:
    AppServices& services_;
};

// When the rating prompt may ask: after 7 days of use, 10 launches and 3 significant events (all
// three), again a day after the user postponed, with "remind me later" offered.
platform::review::RatingConditions ratingConditions();

void startUp(StartUpSteps& steps);
void startUp(AppServices& services);

} // namespace shell
