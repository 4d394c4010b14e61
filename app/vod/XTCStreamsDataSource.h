#pragma once

#include "app/vod/XTCStreamsLoader.h"
#include "app/vod/XTCStreamsModel.h"

#include <QPointer>

// The model behind a catalogue grid of one Xtream account: the categories of the loader's
// catalogue and the entries of the selected one, as the portal sent them (no sorting, no
// filtering). Nothing is stored or cached; each grid has its own.
template <XTCStreamsLoader Loader>
class XTCStreamsDataSource : public XTCStreamsModel {
public:
    using StreamType = typename Loader::StreamType;

    XTCStreamsDataSource(XTC::Client xtc, Loader streamsLoader, QObject* parent = nullptr)
        : XTCStreamsModel(std::move(xtc), parent), streamsLoader_(streamsLoader)
    {
    }

    // Absent until the first load of entries ends; empty after a failed one.
    const std::optional<QList<StreamType>>& streams() const { return streams_; }
    bool hasStreams() const override { return streams_.has_value(); }

protected:
    QCoro::Task<QList<XTC::Category>> requestCategories() const override { return streamsLoader_.categories(xtc()); }

    void startStreamsLoad(XTC::Category category, platform::concurrency::LatestRequest::Ticket ticket) override
    {
        [](QPointer<XTCStreamsDataSource> model, Loader loader, XTC::Client client, XTC::Category selected,
           platform::concurrency::LatestRequest::Ticket claim) -> QCoro::Task<> {
            std::optional<QList<StreamType>> received;
            try {
                auto requesting = loader.streams(client, selected);
                received = co_await requesting;
            } catch (const std::exception&) {
                // Shown as a failure with a way to try again.
            }
            if (!model || !claim.isLatest())
                co_return;
            model->streams_ = received.value_or(QList<StreamType>());
            emit model->streamsChanged();
            model->finishStreamsLoad(claim, !received);
        }(QPointer<XTCStreamsDataSource>(this), streamsLoader_, xtc(), std::move(category), std::move(ticket));
    }

private:
    Loader streamsLoader_;
    std::optional<QList<StreamType>> streams_;
};
