#include "app/vod/XTCStreamsModel.h"

#include "platform/ui/services/Haptic.h"

#include <QPointer>

XTCStreamsModel::XTCStreamsModel(XTC::Client xtc, QObject* parent) : QObject(parent), xtc_(std::move(xtc)) {}

void XTCStreamsModel::setSelection(std::optional<XTC::Category> category)
{
    const bool hadSelection = selection_.has_value();
    selection_ = std::move(category);
    emit selectionChanged();
    if (!selection_)
        return;
    hapticAfterLoad_ = hadSelection;
    isStreamsInLoading_ = true;
    emit isStreamsInLoadingChanged();
    // A newer selection supersedes this load: its answer is dropped, so the entries and the flag
    // always follow the last selection.
    startStreamsLoad(*selection_, streamsRequest_.begin());
}

void XTCStreamsModel::finishStreamsLoad(const platform::concurrency::LatestRequest::Ticket& ticket, bool failed)
{
    if (!ticket.isLatest())
        return;
    setFailure(failed ? Failure::Streams : Failure::None);
    isStreamsInLoading_ = false;
    emit isStreamsInLoadingChanged();
    if (hapticAfterLoad_)
        ui::Haptic::impact(ui::Haptic::Style::Soft);
}

QCoro::Task<> XTCStreamsModel::loadCategories()
{
    const auto ticket = categoriesRequest_.begin(this);
    std::optional<QList<XTC::Category>> received;
    try {
        auto requesting = requestCategories();
        received = co_await requesting;
    } catch (const std::exception&) {
        // Shown as a failure with a way to try again; the error itself tells the user nothing more.
    }
    XTCStreamsModel* self = ticket.target();
    if (!self)
        co_return;
    self->categories_ = received.value_or(QList<XTC::Category>());
    emit self->categoriesChanged();
    if (!received) {
        self->setFailure(Failure::Categories);
        co_return;
    }
    self->setFailure(Failure::None);
    self->setSelection(received->isEmpty() ? std::nullopt : std::optional<XTC::Category>(received->first()));
}

void XTCStreamsModel::retry()
{
    if (failure_ == Failure::Categories) {
        auto loading = loadCategories();
        Q_UNUSED(loading); // runs on its own; the model signals what it finds
    } else if (failure_ == Failure::Streams && selection_) {
        setSelection(selection_);
    }
}

void XTCStreamsModel::setFailure(Failure failure)
{
    if (failure_ == failure)
        return;
    failure_ = failure;
    emit failureChanged();
}
