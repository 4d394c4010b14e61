#pragma once

#include "Orvane/model/PlaybackState.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace orvane {

// The remote commands of the desktop's media controls, in the order of the system's own list.
enum class NowPlayableCommand {
    pause, play, stop, togglePausePlay, nextTrack, previousTrack, changeRepeatMode, changeShuffleMode,
    changePlaybackRate, seekBackward, seekForward, skipBackward, skipForward, changePlaybackPosition,
    rating, like, dislike, bookmark, enableLanguageOption, disableLanguageOption,
};
std::vector<NowPlayableCommand> allNowPlayableCommands();

// What a command carries: nothing, a rate, a skip interval or a position, in seconds.
struct NowPlayableCommandEvent {
    enum class Kind { plain, changePlaybackRate, skipInterval, changePlaybackPosition };
    Kind kind = Kind::plain;
    double value = 0.0;
};

enum class RemoteCommandHandlerStatus { success = 0, commandFailed = 200 };
using NowPlayableCommandHandler = std::function<RemoteCommandHandlerStatus(NowPlayableCommand, const NowPlayableCommandEvent&)>;

// A picture for the media controls, kept as a file so desktop shells can show it.
struct NowPlayableArtwork {
    QImage image;
    QUrl fileURL; // file:// of the cached PNG, empty when it could not be written
    QSize boundsSize;
};
using NowPlayableArtworkRef = std::shared_ptr<const NowPlayableArtwork>;

enum class NowPlayingMediaType : unsigned { none = 0, audio = 1, video = 2 };

struct NowPlayableStaticMetadata {
    QUrl assetURL;
    NowPlayingMediaType mediaType = NowPlayingMediaType::none;
    bool isLiveStream = false;
    std::optional<QString> title;
    std::optional<QString> artist;
    NowPlayableArtworkRef artwork;
    std::optional<QString> albumArtist;
    std::optional<QString> albumTitle;
};

struct NowPlayableDynamicMetadata {
    float rate = 0;
    float position = 0;
    float duration = 0;
    std::vector<QString> currentLanguageOptions;
    std::vector<QString> availableLanguageOptionGroups;
};

struct NowPlayableInterruption {
    struct Began {};
    struct Ended { bool shouldResume = false; };
    struct Failed { QString error; };
    std::variant<Began, Ended, Failed> value;
};

class NowPlayableError : public std::runtime_error {
public:
    enum class Kind { cannotSetCategory, cannotActivateSession, cannotReactivateSession, noRegisteredCommands };
    NowPlayableError(Kind kind, const QString& underlying = {});
    Kind kind() const { return kind_; }
private:
    Kind kind_;
};

// The player's side of the desktop media controls.
class NowPlayable {
public:
    virtual ~NowPlayable() = default;
    std::function<void(const NowPlayableInterruption&)> interruptionHandler = [](const NowPlayableInterruption&) {};

    // Throws NowPlayableError::noRegisteredCommands for an empty list.
    virtual void registerCommands(const std::vector<NowPlayableCommand>& commands,
                                  const std::vector<NowPlayableCommand>& disabled, NowPlayableCommandHandler handler) = 0;
    // Takes back this side's commands (unless another player's replaced them): the desktop's
    // controls then have no player to reach.
    virtual void unregisterCommands() = 0;
    // Whether the commands registered last are this side's.
    virtual bool ownsCommands() const = 0;
    virtual void beginSession() = 0;
    virtual void finishSession() = 0;
    virtual void publishStaticMetadata(const NowPlayableStaticMetadata& metadata) = 0;
    virtual void publishDynamicMetadata(const NowPlayableDynamicMetadata& metadata) = 0;
    // The desktop shows a playback status where the phone derived it from the rate.
    virtual void publishPlaybackState(PlaybackState state) = 0;
};

} // namespace orvane
