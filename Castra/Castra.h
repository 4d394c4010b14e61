#pragma once

#include "Castra/CastraPlayback.h"

#include <QObject>
#include <QString>

#include <optional>

// The send-to-TV module's shared state, and the endpoints of its protocol.
class Castra : public QObject {
    Q_OBJECT
public:
    enum class Path { subscribe, castra, playback };
    // "/subscribe", "/castra", "/playback".
    static QString pathText(Path path);

    // Made on first use, once, from whichever thread comes first.
    static Castra& shared();

    // The channel our player plays now: set and cleared by the channel player.
    std::optional<CastraPlayback> playback;

    const std::optional<CastraPlayback>& playctrl() const { return playctrl_; }
    // Observers hear playctrlWillChange before the write and playctrlChanged after it.
    void setPlayctrl(std::optional<CastraPlayback> value);

signals:
    void playctrlWillChange();
    void playctrlChanged();

private:
    Castra() = default;
    std::optional<CastraPlayback> playctrl_;
};
