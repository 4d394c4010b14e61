#include "app/guidescreens/EPGProgramsList.h"

#include "app/guidescreens/EPGDaysListView.h"
#include "app/guidescreens/EPGProgramsListEmptyView.h"
#include "app/guidescreens/Reminder.h"

#include "app/guide/database/EPGProgramsRequest.h"

#include "platform/time/Clock.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/ViewController.h"

#include <QStackedLayout>
#include <QVBoxLayout>

EPGProgramsList::EPGProgramsList(EPG::Channel channel, bool interactive, GuideScreenServices services, QWidget* parent)
    : QWidget(parent), channel_(std::move(channel)), interactive_(interactive), services_(std::move(services))
{
    stack_ = new QStackedLayout(this);
    auto* spinnerBox = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    auto* spinner = new ui::SpinnerView(spinnerBox);
    spinner->setFixedSize(32, 32);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    spinner_ = spinnerBox;
    empty_ = new EPGProgramsListEmptyView(this);
    body_ = new EPGDaysListView(services_.images, this);
    body_->setSeekable(interactive_);
    body_->onAddReminder = [](const EPG::Program& program) { Reminder().requestAccessAndAdd(program); };
    body_->onReplay = [](const EPG::Program&) {}; // a replay of an ended programme is not offered here
    stack_->addWidget(spinner_);
    stack_->addWidget(empty_);
    stack_->addWidget(body_);
    // The programmes take the keys (arrows and page keys scroll them) when the list shows.
    ui::ViewController::setPreferredFocusWidget(this, body_);
    stack_->setCurrentWidget(spinner_);

    timer_.setInterval(10000);
    connect(&timer_, &QTimer::timeout, this, [this] {
        updateCurrent();
        body_->refresh();
    });
}

EPGProgramsList::~EPGProgramsList() = default;

void EPGProgramsList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!loadStarted_)
        loadDays();
    else
        scrollToPlaying();
    timer_.start();
}

void EPGProgramsList::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

void EPGProgramsList::loadDays()
{
    loadStarted_ = true;
    auto ticket = loading_.begin(this);
    [](platform::concurrency::LatestRequest::TargetTicket<EPGProgramsList> ticket, EPGProgramsRequest request,
       std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        std::vector<EPG::Program> programs;
        try {
            auto reading = request.fetchAsync(pool);
            programs = co_await reading;
        } catch (const std::exception&) {
            // Nothing to list: the empty view shows.
        }
        if (auto* self = ticket.target())
            self->apply(std::move(programs));
    }(ticket, EPGProgramsRequest{channel_}, services_.database);
}

void EPGProgramsList::apply(std::vector<EPG::Program> programs)
{
    days_ = EPGProgramsDay::group(std::move(programs));
    body_->setDays(*days_);
    stack_->setCurrentWidget(days_->empty() ? empty_ : static_cast<QWidget*>(body_));
    // A list pushed on its own (not one beside the player) scrolls by the keys once it has rows.
    if (!interactive_ && !days_->empty())
        ui::ViewController::offerKeys(body_);
    updateCurrent();
    scrollToPlaying();
    emit daysLoaded();
}

void EPGProgramsList::updateCurrent()
{
    if (!days_)
        return;
    auto playing = EPGProgramsDay::firstPlaying(*days_, platform::Clock::current()->now());
    const bool same = (!playing && !current_) || (playing && current_ && playing->programInfo == current_->programInfo);
    if (same)
        return;
    current_ = std::move(playing);
    body_->setCurrent(current_);
    emit currentChanged();
}

void EPGProgramsList::scrollToPlaying()
{
    if (!days_)
        return;
    if (const auto playing = EPGProgramsDay::firstPlaying(*days_, platform::Clock::current()->now()))
        body_->scrollToRow(playing->programInfo.start);
}
