#pragma once

#include <QWidget>

#include <cstdint>

namespace orvane {

class PlaybackInfo;

// The two lines of the buffering panel: how full the cache is and how fast it fills.
class BufferingIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BufferingIndicator(PlaybackInfo& playbackInfo, QWidget* parent = nullptr);

    // "Buffering… 05%" (at least two digits), "1.5 M/s", "532 /s".
    static QString percentText(int64_t bufferingState);
    static QString speedText(int64_t bytesPerSecond);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlaybackInfo& playbackInfo_;
};

} // namespace orvane
