#include "app/vod/STBStreamsModel.h"

STBStreamsModel::STBStreamsModel(std::shared_ptr<STB::Client> stb, STBType kind, QObject* parent)
    : QObject(parent), stb_(std::move(stb)), kind_(kind)
{
}

void STBStreamsModel::setSelection(std::optional<STB::Genre> genre)
{
    selection_ = std::move(genre);
    emit selectionChanged();
    if (selection_)
        startPager(selection_->id.stringValue());
}

void STBStreamsModel::setStreams(QList<STB::Stream> streams)
{
    streams_ = std::move(streams);
    streamsAppended_ = false;
    emit streamsChanged();
}

void STBStreamsModel::appendStreams(const QList<STB::Stream>& more)
{
    if (!streams_)
        streams_.emplace();
    streams_->append(more);
    streamsAppended_ = true;
    emit streamsChanged();
}

void STBStreamsModel::setStreamsInLoading(bool loading)
{
    isStreamsInLoading_ = loading;
    emit isStreamsInLoadingChanged();
}

QCoro::Task<> STBStreamsModel::loadGenres()
{
    const auto ticket = genresRequest_.begin(this);
    std::optional<QList<STB::Genre>> received;
    try {
        auto requesting = stb_->genres(kind_);
        received = co_await requesting;
    } catch (const std::exception&) {
        // Shown as a failure with a way to try again; the error itself tells the user nothing more.
    }
    STBStreamsModel* self = ticket.target();
    if (!self)
        co_return;
    self->genres_ = received.value_or(QList<STB::Genre>());
    self->genresFailed_ = !received;
    emit self->genresChanged();
    if (received)
        self->setSelection(received->isEmpty() ? std::nullopt : std::optional<STB::Genre>(received->first()));
}
