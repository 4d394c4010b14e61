#pragma once

namespace orvane {

class MPVPlayer;

// What every video output offers its owner: the player it shows, and a teardown that stops
// rendering for good and quits the player.
class MPVPlayerController {
public:
    virtual ~MPVPlayerController() = default;
    virtual MPVPlayer& player() const = 0;
    virtual void teardown() = 0;
};

} // namespace orvane
