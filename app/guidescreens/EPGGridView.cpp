#include "app/guidescreens/EPGGridView.h"

#include "app/guidescreens/EPGProgramsListEmptyView.h"
#include "app/guidescreens/TimeGridView.h"

#include "app/guide/database/EPGChannelsRequest.h"
#include "app/guide/database/EPGDateRangeRequest.h"
#include "app/guide/refresh/EPGManager.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/ui/drawing/Material.h"
#include "platform/time/Clock.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

EPGGridView::EPGGridView(QUrl tvgURL, GuideScreenServices services, QWidget* parent)
    : ui::ViewController(parent), tvgURL_(std::move(tvgURL)), services_(std::move(services))
{
    setTitle(tr("Guide"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    placeholder_ = new EPGProgramsListEmptyView(stack_);
    grid_ = new TimeGridView({rowHeaderWidth, cellWidth, cellHeight}, stack_);
    stack_->addWidget(placeholder_);
    stack_->addWidget(grid_);
    layout->addWidget(stack_);

    grid_->rowHeader = [this](int row) { return (*rows_)[row].channel.displayName; };
    grid_->rowsShown = [this](int first, int last) { loadRows(first, last); };
    grid_->paintRow = [this](QPainter& painter, int row, QPointF origin, QSizeF body) {
        (*rows_)[row].paint(painter, origin, QSizeF(cellWidth, cellHeight), grid_->offset().x(), body.width());
    };
}

EPGGridView::~EPGGridView() = default;

bool EPGGridView::showsGrid() const
{
    return dateRange_ && rows_;
}

std::optional<EPG::DateRange> EPGGridView::clamped(const EPG::DateRange& range, const QDateTime& now, const QTimeZone& zone)
{
    const QDate expiryDay = now.toTimeZone(zone).date().addDays(-EPGManager::expiration);
    const QDateTime windowStart(expiryDay, QTime(0, 0), zone);
    const QDateTime lower = std::max(range.lower, windowStart);
    const QDateTime upper = std::min(range.upper, lower.addDays(retentionDays));
    if (upper < lower)
        return std::nullopt;
    return EPG::DateRange{lower, upper};
}

void EPGGridView::showEvent(QShowEvent* event)
{
    ui::ViewController::showEvent(event);
    if (!loadStarted_) {
        loadStarted_ = true;
        loadChannels();
    }
    // The span is read again each time the placeholder shows: a guide that arrived meanwhile
    // brings the grid.
    if (!showsGrid())
        loadRange();
}

void EPGGridView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPainterPath all;
    all.addRect(QRectF(rect()));
    ui::MaterialPainter::paint(painter, all, ui::Material::Regular);
}

void EPGGridView::loadRange()
{
    auto ticket = rangeLoading_.begin(this);
    [](platform::concurrency::LatestRequest::TargetTicket<EPGGridView> ticket, QUrl url,
       std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        std::optional<EPG::DateRange> range;
        try {
            const EPGDateRangeRequest request{url};
            auto reading = request.fetchAsync(pool);
            range = co_await reading;
        } catch (const std::exception&) {
            // No span: the placeholder stays.
        }
        auto* self = ticket.target();
        if (!self || self->showsGrid())
            co_return;
        const auto clock = platform::Clock::current();
        self->dateRange_ = range ? clamped(*range, clock->now(), clock->timeZone()) : std::nullopt;
        self->showIfReady();
    }(ticket, tvgURL_, services_.database);
}

void EPGGridView::loadChannels()
{
    [](QPointer<EPGGridView> self, QUrl url, std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        std::vector<EPG::Channel> channels;
        std::exception_ptr error;
        try {
            const EPGChannelsRequest request{url};
            auto reading = request.fetchAsync(pool);
            channels = co_await reading;
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            platform::Utility::handle(platform::ErrorHandle::describe(error), std::nullopt, platform::ErrorPolicy::alert());
            co_return;
        }
        if (!self)
            co_return;
        std::vector<EPGChannelRow> rows;
        rows.reserve(channels.size());
        for (EPG::Channel& channel : channels)
            rows.push_back({std::move(channel), std::nullopt, false});
        self->rows_ = std::move(rows);
        self->showIfReady();
    }(QPointer<EPGGridView>(this), tvgURL_, services_.database);
}

void EPGGridView::showIfReady()
{
    if (!showsGrid())
        return;
    grid_->setRange(*dateRange_);
    grid_->setRowCount(int(rows_->size()));
    stack_->setCurrentWidget(grid_);
    emit loaded();
}

void EPGGridView::loadRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        EPGChannelRow& entry = (*rows_)[row];
        if (entry.programs || entry.loading)
            continue;
        entry.loading = true;
        [](QPointer<EPGGridView> self, int index, EPG::ProgramInfosRequest request, QDateTime origin,
           std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
            std::vector<EPG::ProgramInfo> infos;
            try {
                auto reading = request.fetchAllAsync(pool);
                infos = co_await reading;
            } catch (const std::exception&) {
                // The row stays empty.
            }
            if (!self || !self->rows_ || index >= int(self->rows_->size()))
                co_return;
            std::vector<EPGChannelRow::ProgramGeometry> programs;
            programs.reserve(infos.size());
            for (EPG::ProgramInfo& info : infos)
                programs.push_back(EPGChannelRow::ProgramGeometry::make(origin, std::move(info), QSizeF(cellWidth, cellHeight)));
            EPGChannelRow& loadedRow = (*self->rows_)[index];
            loadedRow.programs = std::move(programs);
            loadedRow.loading = false;
            self->grid_->viewport()->update();
            emit self->rowLoaded(index);
        }(QPointer<EPGGridView>(this), row, entry.channel.programInfosRequest(), dateRange_->lower, services_.database);
    }
}
