#pragma once

#include "app/stb/STBClient.h"
#include "app/stb/STBGenre.h"
#include "app/stb/STBStream.h"
#include "app/stb/STBType.h"
#include "platform/concurrency/LatestRequest.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

// The state of a genre-filtered catalogue of one portal that does not depend on the kind of
// entry: the genres, the selected one, the entries loaded so far and whether a page is loading.
// Lives and signals on the GUI thread. STBStreamsDataSource adds the pager of its loader's kind.
class STBStreamsModel : public QObject {
    Q_OBJECT
public:
    const std::shared_ptr<STB::Client>& stb() const { return stb_; }
    // Absent until the first genre load ends; empty after a failed one.
    const std::optional<QList<STB::Genre>>& genres() const { return genres_; }
    bool genresFailed() const { return genresFailed_; }
    const std::optional<STB::Genre>& selection() const { return selection_; }
    // Every write, the same genre again included, starts that genre over from page 1; the old
    // entries stay until its first page arrives. None changes nothing else.
    void setSelection(std::optional<STB::Genre> genre);
    bool isStreamsInLoading() const { return isStreamsInLoading_; }
    // Every entry of the selected genre loaded so far, pages in order; absent until a first page.
    const std::optional<QList<STB::Stream>>& streams() const { return streams_; }
    // The last change of `streams` only added entries after the ones before (a further page).
    bool streamsAppended() const { return streamsAppended_; }

    // Asks for the genres again and, when they come, selects the first. Never throws.
    QCoro::Task<> loadGenres();
    // Asks the current genre for its next page, unless one is loading or none is left.
    virtual void loadNextPage() = 0;
    // The selected genre's first page was asked for and did not come: nothing will, until a retry.
    virtual bool firstPageFailed() const = 0;

signals:
    void genresChanged();
    void selectionChanged();
    void isStreamsInLoadingChanged();
    void streamsChanged();

protected:
    STBStreamsModel(std::shared_ptr<STB::Client> stb, STBType kind, QObject* parent);
    // Replaces the pager by a new one for the genre (its id as text).
    virtual void startPager(const QString& genreId) = 0;
    void setStreams(QList<STB::Stream> streams);
    void appendStreams(const QList<STB::Stream>& more);
    void setStreamsInLoading(bool loading);

private:
    std::shared_ptr<STB::Client> stb_;
    STBType kind_;
    std::optional<QList<STB::Genre>> genres_;
    bool genresFailed_ = false;
    std::optional<STB::Genre> selection_;
    bool isStreamsInLoading_ = false;
    std::optional<QList<STB::Stream>> streams_;
    bool streamsAppended_ = false;
    platform::concurrency::LatestRequest genresRequest_;
};
