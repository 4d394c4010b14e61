/*
 * Finds the guide channel for the playlist's current channel and turns a stack between spinner,
 * empty view and programme list. The first show starts the work; from then on each channel change
 * runs lookUp(), whose coroutine reads the database and returns through apply(). After
 * construction, setState() alone switches the page and tells listeners. list_ is set only from a
 * successful lookup until the next one starts.
 */
#include "app/guidescreens/M3UChannelEPGProgramsListView.h"

#include "app/guidescreens/EPGProgramsList.h"
#include "app/guidescreens/EPGProgramsListEmptyView.h"

#include "app/guide/database/EPGChannelRequest.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "platform/ui/controls/SpinnerView.h"

#include <QStackedLayout>
#include <QVBoxLayout>

M3UChannelEPGProgramsListView::M3UChannelEPGProgramsListView(M3U::PlaylistInfo& playlistInfo, GuideScreenServices services,
                                                             QWidget* parent)
    : QWidget(parent), playlistInfo_(&playlistInfo), services_(std::move(services))
{
    stack_ = new QStackedLayout(this);
    spinner_ = new QWidget(this);
    auto* spinnerLayout = new QVBoxLayout(spinner_);
    auto* spinner = new ui::SpinnerView(spinner_);
    spinner->setFixedSize(32, 32);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    empty_ = new EPGProgramsListEmptyView(this);
    stack_->addWidget(spinner_);
    stack_->addWidget(empty_);
    stack_->setCurrentWidget(spinner_);

    // Changes before the first show are ignored, as showEvent() reads the current channel itself.
    connect(&playlistInfo.observed(), &M3U::PlaylistInfoObserved::channelChanged, this, [this] {
        // A change to no channel leaves what shows.
        if (shown_ && playlistInfo_ && playlistInfo_->observed().channel)
            lookUp(*playlistInfo_->observed().channel);
    });
}

M3UChannelEPGProgramsListView::~M3UChannelEPGProgramsListView() = default;

QString M3UChannelEPGProgramsListView::title() const
{
    return list_ ? list_->channel().displayName : QString();
}

void M3UChannelEPGProgramsListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    // Set even when no channel plays yet, so that the first channel to arrive later is looked up.
    shown_ = true;
    if (playlistInfo_ && playlistInfo_->observed().channel)
        lookUp(*playlistInfo_->observed().channel);
}

void M3UChannelEPGProgramsListView::lookUp(const M3U::Channel& channel)
{
    // The previous list goes at once, so the next one starts with fresh state.
    if (list_) {
        stack_->removeWidget(list_);
        // Destruction waits for the event loop, while list_ is cleared at once so that title() and
        // programsList() stop handing out the old list.
        list_->deleteLater();
        list_ = nullptr;
    }
    setState(State::notLookedUp);
    auto ticket = lookup_.begin(this);
    // The lambda captures nothing and takes its data as parameters: those are copied into the
    // coroutine's frame, whereas captures would die with the temporary lambda at the first
    // suspension.
    [](platform::concurrency::LatestRequest::TargetTicket<M3UChannelEPGProgramsListView> ticket, EPGChannelRequest request,
       std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        std::optional<EPG::Channel> found;
        try {
            auto reading = request.fetchAsync(pool);
            found = co_await reading;
        } catch (const std::exception&) {
            co_return; // the spinner stays until the channel changes
        }
        // The view can be destroyed or move on to another channel during the read, so it is
        // reached only through the ticket.
        if (auto* self = ticket.target())
            self->apply(std::move(found));
    }(ticket, EPGChannelRequest{channel}, services_.database);
}

void M3UChannelEPGProgramsListView::apply(std::optional<EPG::Channel> channel)
{
    if (!channel) {
        setState(State::notFound);
        return;
    }
    list_ = new EPGProgramsList(std::move(*channel), true, services_, this);
    // The list must be in the stack before setState(), which makes it the current page.
    stack_->addWidget(list_);
    setState(State::found);
}

void M3UChannelEPGProgramsListView::setState(State state)
{
    state_ = state;
    stack_->setCurrentWidget(state == State::found ? list_ : state == State::notFound ? empty_ : spinner_);
    emit stateChanged();
}
