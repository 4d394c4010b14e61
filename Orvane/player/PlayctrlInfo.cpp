/*
 * Stores the player screen's control state and derives from it which side controls and bit-rate
 * texts the screen shows. A mirrored setter stores its value, signals its own listeners, then
 * queues a copy for the twin, whose setter stores and signals in turn. Listeners of the twin
 * therefore run from the event loop, after the code that made the assignment has returned. The two
 * slider flags stay out of this path and feed the visibility rules directly.
 */
#include "Orvane/player/PlayctrlInfo.h"

#include "Orvane/engine/MPVValue.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/util/NumberText.h"
#include "platform/concurrency/HandOver.h"

namespace orvane {

// One logger serves every twin; it is built at the first call and kept until the program ends.
const platform::Logger& PlayctrlInfoObserved::log() const
{
    static const platform::Logger logger(QStringLiteral("player.ctrl"));
    return logger;
}

// Token pasting ties the names together: field pause gives the member pause_ and the signal
// pauseChanged, so renaming one means renaming all three. The store comes before the signal, so a
// slot that reads the getter sees the new value.
#define MIRELO_TWIN_SETTER(Type, field, Setter)                                                       \
    void PlayctrlInfoObserved::Setter(Type value)                                                     \
    {                                                                                                 \
        field##_ = std::move(value);                                                                  \
        emit field##Changed(field##_);                                                                \
    }

MIRELO_TWIN_SETTER(bool, isLocked, setIsLocked)
MIRELO_TWIN_SETTER(bool, isLandsacpe, setIsLandsacpe)
MIRELO_TWIN_SETTER(bool, showOSD, setShowOSD)
MIRELO_TWIN_SETTER(bool, showPlaylist, setShowPlaylist)
MIRELO_TWIN_SETTER(bool, showPlayback, setShowPlayback)
MIRELO_TWIN_SETTER(bool, showPrograme, setShowPrograme)
MIRELO_TWIN_SETTER(bool, pause, setPause)
MIRELO_TWIN_SETTER(double, videoProgress, setVideoProgress)
MIRELO_TWIN_SETTER(QSizeF, videoAspect, setVideoAspect)
MIRELO_TWIN_SETTER(MPVTrackRef, videoTrack, setVideoTrack)
MIRELO_TWIN_SETTER(MPVTrackRef, audioTrack, setAudioTrack)
MIRELO_TWIN_SETTER(MPVTrackRef, subTrack, setSubTrack)
MIRELO_TWIN_SETTER(MPVTrackRef, secondSubTrack, setSecondSubTrack)
#undef MIRELO_TWIN_SETTER

namespace {
// The type of the mirrored value picks the overload. A new mirrored type needs its own overload
// here, above mirror(), where the template can find it.
QString describe(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
QString describe(double value) { return shortestDecimal(value); }
QString describe(QSizeF value) { return QStringLiteral("(%1, %2)").arg(shortestDecimal(value.width()), shortestDecimal(value.height())); }
QString describe(const MPVTrackRef& track) { return track ? track->numberedLabel() : QStringLiteral("nil"); }
} // namespace

// The value is taken now, so a quick run of assignments reaches the twin as the same run.
template <typename T>
void PlayctrlInfo::mirror(const char* name, T value, void (PlayctrlInfoObserved::*set)(T))
{
    // The twin is also the context object, so Qt drops a pending call if the twin is destroyed
    // first and the raw pointer is not used after that. The name is captured as a bare pointer and
    // must outlive the queue; the setters below pass string literals.
    QMetaObject::invokeMethod(
        observed_, platform::concurrency::handedOver([twin = observed_, name, value = std::move(value), set]() mutable {
            // Built before the next step moves the value away, which may leave nothing to
            // describe.
            const QString text = describe(value);
            (twin->*set)(std::move(value));
            twin->log().debug(QStringLiteral("Set %1: %2").arg(QLatin1String(name), text));
        }),
        Qt::QueuedConnection);
}

// The adjacent literals join into one name, so setPause(true) ends in the log text "Set
// \PlayctrlInfo.Observed.pause: true". There is no test for an unchanged value: a repeat is
// signalled and mirrored again.
#define MIRELO_MIRRORED_SETTER(Type, field, Setter)                                                   \
    void PlayctrlInfo::Setter(Type value)                                                             \
    {                                                                                                 \
        field##_ = std::move(value);                                                                  \
        emit field##Changed(field##_);                                                                \
        mirror<Type>("\\PlayctrlInfo.Observed." #field, field##_, &PlayctrlInfoObserved::Setter);     \
    }

// Each member listed here needs its counterpart in the twin's list above, with the same type and
// setter name.
MIRELO_MIRRORED_SETTER(bool, pause, setPause)
MIRELO_MIRRORED_SETTER(double, videoProgress, setVideoProgress)
MIRELO_MIRRORED_SETTER(QSizeF, videoAspect, setVideoAspect)
MIRELO_MIRRORED_SETTER(MPVTrackRef, videoTrack, setVideoTrack)
MIRELO_MIRRORED_SETTER(MPVTrackRef, audioTrack, setAudioTrack)
MIRELO_MIRRORED_SETTER(MPVTrackRef, subTrack, setSubTrack)
MIRELO_MIRRORED_SETTER(MPVTrackRef, secondSubTrack, setSecondSubTrack)
MIRELO_MIRRORED_SETTER(bool, showPlaylist, setShowPlaylist)
MIRELO_MIRRORED_SETTER(bool, showPlayback, setShowPlayback)
MIRELO_MIRRORED_SETTER(bool, showPrograme, setShowPrograme)
MIRELO_MIRRORED_SETTER(bool, isLocked, setIsLocked)
MIRELO_MIRRORED_SETTER(bool, isLandsacpe, setIsLandsacpe)
MIRELO_MIRRORED_SETTER(bool, showOSD, setShowOSD)
#undef MIRELO_MIRRORED_SETTER

void PlayctrlInfo::setIsVolumeViewActive(bool value)
{
    // While this flag is set, the brightness slider and the lock button are hidden; the volume
    // slider itself does not depend on it.
    isVolumeViewActive_ = value;
    emit isVolumeViewActiveChanged(value);
}

void PlayctrlInfo::setIsBrightnessViewActive(bool value)
{
    isBrightnessViewActive_ = value;
    emit isBrightnessViewActiveChanged(value);
}

bool PlayctrlInfo::showVolumeView() const
{
    // Tests the other slider's flag, not its own. In landscape, unlocked and with the list closed,
    // an active brightness slider hides this one and stays visible itself.
    return !showPlaylist_ && !isLocked_ && !isBrightnessViewActive_ && isLandsacpe_;
}

bool PlayctrlInfo::showBrightnessView() const
{
    return !showPlaylist_ && !isLocked_ && !isVolumeViewActive_ && isLandsacpe_;
}

bool PlayctrlInfo::showScreenLockToggle() const
{
    // Either active slider hides the button.
    return !showPlaylist_ && !isBrightnessViewActive_ && !isVolumeViewActive_ && isLandsacpe_;
}

QString PlayctrlInfo::bitrateText(int64_t bitsPerSecond)
{
    using F = FloatingPointByteCountFormatter;
    // The suffix has no space of its own, so it closes up to the prefix letter: "2.5 M" becomes
    // "2.5 Mbps".
    return F::string(bitsPerSecond, F::PrefixFactor::none, 2, false) + QStringLiteral("bps");
}

std::optional<QString> PlayctrlInfo::videoBitrateText() const
{
    // The guarded pointer turns null when the player is destroyed. A player without a figure yet
    // reports 0, which still gives a text.
    if (!player)
        return std::nullopt;
    return bitrateText(player->videoBitrate());
}

std::optional<QString> PlayctrlInfo::audioBitrateText() const
{
    if (!player)
        return std::nullopt;
    return bitrateText(player->audioBitrate());
}

} // namespace orvane
