#pragma once

#include "app/guidescreens/EPGChannelRow.h"
#include "app/guidescreens/GuideScreenServices.h"

#include "app/guide/records/EPGGuide.h"

#include "platform/concurrency/LatestRequest.h"
#include "platform/ui/core/ViewController.h"

#include <QUrl>

#include <optional>
#include <vector>

class QStackedWidget;
class TimeGridView;

// The time grid of every channel of one guide source (developer mode): one row per guide channel,
// one column per hour, each programme a cell placed by its times. "No Programs" shows until both
// the time span and the channels are read (the span is read each time it shows); the span is kept within the guide's retention window
// (from the expiry day, for at most 31 days). A failed channel read raises an alert.
class EPGGridView : public ui::ViewController {
    Q_OBJECT
public:
    static constexpr qreal rowHeaderWidth = 100;
    static constexpr qreal cellWidth = 300;
    static constexpr qreal cellHeight = 50;
    static constexpr int retentionDays = 31;

    EPGGridView(QUrl tvgURL, GuideScreenServices services, QWidget* parent = nullptr);
    ~EPGGridView() override;

    const std::optional<EPG::DateRange>& dateRange() const { return dateRange_; }
    const std::optional<std::vector<EPGChannelRow>>& rows() const { return rows_; }
    bool showsGrid() const;
    TimeGridView& grid() const { return *grid_; }

    // A guide's span clamped to the retention window that starts at the expiry day (the local
    // midnight `expirationDays` before now); none when nothing of it lies in that window.
    static std::optional<EPG::DateRange> clamped(const EPG::DateRange& range, const QDateTime& now, const QTimeZone& zone);

signals:
    void loaded();
    void rowLoaded(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void loadRange();
    void loadChannels();
    void showIfReady();
    void loadRows(int first, int last);

    QUrl tvgURL_;
    GuideScreenServices services_;
    std::optional<EPG::DateRange> dateRange_;
    std::optional<std::vector<EPGChannelRow>> rows_;
    bool loadStarted_ = false;
    platform::concurrency::LatestRequest rangeLoading_;
    QStackedWidget* stack_;
    QWidget* placeholder_;
    TimeGridView* grid_;
};
