#pragma once

#include <QObject>

#include <optional>

namespace orvane {

// Keeps the desktop's screen saver away while a player plays (org.freedesktop.ScreenSaver).
// Calls are asynchronous; without a session bus or the service nothing happens.
class ScreenSaverInhibitor : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverInhibitor(QObject* parent = nullptr);
    ~ScreenSaverInhibitor() override;

    void setInhibited(bool inhibited);
    bool isInhibited() const { return wanted_; }
    bool holdsInhibition() const { return cookie_.has_value(); }

signals:
    void inhibitionChanged(bool held);

private:
    void reconcile();

    bool wanted_ = false;
    bool pending_ = false;
    std::optional<uint> cookie_;
};

} // namespace orvane
