/*
 * Lists guide channels with a search field and reads each channel's current programme when its row
 * is first needed. The channels never change; `searchResult_` holds the positions in them that are
 * shown, so a row number always goes through it to reach a channel. Programmes are cached by
 * channel key, filled by loadProgram() and shared by all searches. While the list is visible, a
 * timer repaints the rows and asks again for programmes that have ended.
 */
#include "app/guidescreens/EPGChannelsList.h"

#include "app/guidescreens/EPGChannelView.h"
#include "app/guidescreens/EPGProgramsList.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/time/Clock.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

#include <numeric>

// The channels go into a shared constant vector so that a search on another thread can read them
// without a copy or a lock, even if the widget is destroyed meanwhile.
EPGChannelsList::EPGChannelsList(std::vector<EPGChannelPair> channels, GuideScreenServices services, QWidget* parent)
    : QWidget(parent), channels_(std::make_shared<const std::vector<EPGChannelPair>>(std::move(channels))),
      services_(std::move(services))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    search_ = new ui::TextField(tr("Search"), this);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(search_);
    layout->addLayout(searchRow);
    collection_ = new ui::CollectionView(
        [](int, const ui::LayoutEnvironment& environment) { return ui::GridLayout::listSection(environment, EPGChannelView::rowHeight); },
        this);
    collection_->registerCell(ui::reuseIdentifier<EPGChannelView>(), [images = services_.images] { return new EPGChannelView(images); });
    collection_->setDataSource(this);
    collection_->onSelect = [this](ui::IndexPath path) { open(path.item); };
    layout->addWidget(collection_, 1);

    connect(search_, &QLineEdit::textChanged, this, &EPGChannelsList::searchTextChanged);
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    // Only sets the period of 10 seconds; the timer runs between showEvent() and hideEvent().
    timer_.setInterval(10000);
    connect(&timer_, &QTimer::timeout, this, &EPGChannelsList::tick);
}

EPGChannelsList::~EPGChannelsList()
{
    // The collection is a child and is destroyed after this destructor body, by the QWidget base.
    // Detaching first keeps it from calling a data source that is already gone.
    collection_->setDataSource(nullptr);
}

qint64 EPGChannelsList::key(const EPG::Channel& channel)
{
    return channel.id.value_or(-1);
}

// The outer optional tells whether the channel has been read, the inner one whether that read
// found a programme. Callers must keep the two apart: only an unread channel is loaded when its
// cell is made.
std::optional<std::optional<EPG::ProgramInfo>> EPGChannelsList::program(const EPG::Channel& channel) const
{
    const auto found = programs_.constFind(key(channel));
    if (found == programs_.constEnd())
        return std::nullopt;
    return found.value();
}

void EPGChannelsList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing lists every row again; the field keeps its text until it changes.
    searching_.supersede();
    std::vector<int> all(channels_->size());
    std::iota(all.begin(), all.end(), 0);
    setResult(std::move(all));
    timer_.start();
}

void EPGChannelsList::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

// `lowerText` must already be in lower case, since only the name is converted here.
bool EPGChannelsList::matches(const EPGChannelPair& pair, const QString& lowerText)
{
    return pair.searchName().toLower().contains(lowerText);
}

void EPGChannelsList::searchTextChanged(const QString& text)
{
    // Begun before the check for empty text, so clearing the field also supersedes a search still
    // in progress.
    auto ticket = searching_.begin(this);
    if (text.isEmpty()) {
        std::vector<int> all(channels_->size());
        std::iota(all.begin(), all.end(), 0);
        setResult(std::move(all));
        return;
    }
    // The lambda captures nothing and takes its values as parameters. Parameters are kept in the
    // coroutine's frame, whereas captures would die with the temporary lambda while the coroutine
    // is suspended.
    [](platform::concurrency::LatestRequest::TargetTicket<EPGChannelsList> ticket, std::shared_ptr<const std::vector<EPGChannelPair>> channels,
       QString lowerText) -> QCoro::Task<> {
        auto filtering = platform::concurrency::runOffThread([channels, lowerText] {
            std::vector<int> rows;
            for (int i = 0; i < int(channels->size()); ++i) {
                if (matches((*channels)[i], lowerText))
                    rows.push_back(i);
            }
            return rows;
        });
        std::vector<int> rows = co_await filtering;
        // The widget is reached only through the ticket after the wait, because it may be gone or
        // a newer search may have begun.
        if (auto* self = ticket.target())
            self->setResult(std::move(rows));
    }(ticket, channels_, text.toLower());
}

// The new rows must be in place before reloadData(), as numberOfItems() and cellForItem() answer
// from them. With rows {4, 9}, item 1 shows channel 9.
void EPGChannelsList::setResult(std::vector<int> rows)
{
    searchResult_ = std::move(rows);
    collection_->reloadData();
    emit searchResultChanged();
}

int EPGChannelsList::numberOfItems(int section) const
{
    Q_UNUSED(section);
    return int(searchResult_.size());
}

ui::CollectionViewCell* EPGChannelsList::cellForItem(ui::CollectionView& view, ui::IndexPath path)
{
    auto* cell = view.dequeueReusableCell<EPGChannelView>(path);
    const EPGChannelPair& pair = (*channels_)[searchResult_[path.item]];
    if (!program(pair.epg))
        loadProgram(pair.epg); // may answer at once
    // Looked up again because the load may have filled the cache in the meantime. If it is still
    // pending, the cell starts without a programme and loadProgram() configures it later.
    const auto known = program(pair.epg);
    cell->configure(path.item, pair, known ? *known : std::nullopt);
    return cell;
}

// Starts at most one read per key at a time. A failed read leaves the cache as it was, so an
// unread channel is tried again when its cell is next requested.
void EPGChannelsList::loadProgram(const EPG::Channel& channel)
{
    const qint64 channelKey = key(channel);
    if (reading_.contains(channelKey))
        return;
    // Marked before the coroutine starts, since it may run to its end before this call returns and
    // must then find the mark to remove.
    reading_.insert(channelKey);
    [](QPointer<EPGChannelsList> self, EPG::ProgramInfosRequest request, std::shared_ptr<platform::sql::DatabasePool> pool,
       qint64 channelKey) -> QCoro::Task<> {
        std::optional<EPG::ProgramInfo> playing;
        // Separates a failed read from one that succeeded and found nothing; only the latter is
        // cached as an empty programme.
        bool read = true;
        try {
            auto reading = request.fetchOneAsync(pool);
            playing = co_await reading;
        } catch (const std::exception&) {
            read = false; // the row keeps what it shows
        }
        // The widget may have been destroyed during the wait, so no member is touched before this
        // check.
        if (!self)
            co_return;
        self->reading_.remove(channelKey);
        if (!read)
            co_return;
        // Also replaces the programme that has ended when tick() asked for the read.
        self->programs_.insert(channelKey, playing);
        // The rows on screen that show this channel, wherever the search put them.
        for (const ui::IndexPath& path : self->collection_->indexPathsForVisibleItems()) {
            if (path.item < int(self->searchResult_.size()) &&
                key((*self->channels_)[self->searchResult_[path.item]].epg) == channelKey) {
                if (auto* cell = qobject_cast<EPGChannelView*>(self->collection_->cellForItem(path)))
                    cell->configure(path.item, (*self->channels_)[self->searchResult_[path.item]], playing);
            }
        }
        emit self->programLoaded(channelKey);
    }(QPointer<EPGChannelsList>(this), channel.playingNowRequest(), services_.database, channelKey);
}

// Repaints each visible row to move its bar, then checks whether its programme is over. An ended
// programme is asked for again at every tick until a read brings a later one or finds none.
void EPGChannelsList::tick()
{
    const QDateTime now = platform::Clock::current()->now();
    for (const ui::IndexPath& path : collection_->indexPathsForVisibleItems()) {
        if (path.item >= int(searchResult_.size()))
            continue;
        const EPGChannelPair& pair = (*channels_)[searchResult_[path.item]];
        const auto known = program(pair.epg);
        if (auto* cell = qobject_cast<EPGChannelView*>(collection_->cellForItem(path)))
            cell->update();
        // A row without a programme does not look again; one whose programme is over does.
        if (!known || !*known)
            continue;
        const EPG::ProgramInfo& info = **known;
        const double secondsPast = double(info.start.msecsTo(now)) / 1000.0;
        const double duration = double(info.start.msecsTo(info.stop)) / 1000.0;
        // A 3600-second programme is over from second 3600 on. One without a positive duration
        // counts as over as soon as its start is reached.
        const bool over = duration > 0 ? secondsPast >= duration : secondsPast >= 0;
        if (over)
            loadProgram(pair.epg);
    }
}

// `row` is a position in the current search result. Outside a navigation controller nothing is
// created, so no screen is left without an owner.
void EPGChannelsList::open(int row)
{
    if (row < 0 || row >= int(searchResult_.size()))
        return;
    auto* navigation = ui::ViewController::navigationControllerOf(this);
    if (!navigation)
        return;
    const EPG::Channel& channel = (*channels_)[searchResult_[row]].epg;
    auto* controller = new ui::HostingController(new EPGProgramsList(channel, false, services_));
    controller->setTitle(channel.displayName);
    navigation->pushViewController(controller);
}
