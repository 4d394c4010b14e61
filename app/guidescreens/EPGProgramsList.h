#pragma once

#include "app/guidescreens/EPGProgramsDay.h"
#include "app/guidescreens/GuideScreenServices.h"

#include "app/guide/records/EPGChannel.h"

#include "platform/concurrency/LatestRequest.h"

#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class EPGDaysListView;
class QStackedLayout;

// Every stored programme of one guide channel, in day sections by start, with the programme on
// now marked and scrolled to whenever the list is shown. The programmes are read once per list,
// off the GUI thread; a 10-second tick moves the mark. `interactive` lets ended programmes offer
// "Replay" (which does nothing here).
class EPGProgramsList : public QWidget {
    Q_OBJECT
public:
    EPGProgramsList(EPG::Channel channel, bool interactive, GuideScreenServices services, QWidget* parent = nullptr);
    ~EPGProgramsList() override;

    const EPG::Channel& channel() const { return channel_; }
    bool interactive() const { return interactive_; }
    // Absent until the read has answered (spinner); then the days, empty when there are none or
    // the read failed.
    const std::optional<std::vector<EPGProgramsDay>>& days() const { return days_; }
    const std::optional<EPG::Program>& current() const { return current_; }
    EPGDaysListView& body() const { return *body_; }
    const QTimer& timer() const { return timer_; }

    // Finds the programme on now and stores it only when it differs (what every tick does).
    void updateCurrent();

signals:
    void daysLoaded();
    void currentChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadDays();
    void apply(std::vector<EPG::Program> programs);
    void scrollToPlaying();

    EPG::Channel channel_;
    bool interactive_;
    GuideScreenServices services_;
    std::optional<std::vector<EPGProgramsDay>> days_;
    std::optional<EPG::Program> current_;
    bool loadStarted_ = false;
    QTimer timer_;
    QStackedLayout* stack_;
    QWidget* spinner_;
    QWidget* empty_;
    EPGDaysListView* body_;
    platform::concurrency::LatestRequest loading_;
};
