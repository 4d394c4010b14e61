#pragma once

#include <QWidget>

#include <functional>

class CataloguePosterCell;
class CategoryStrip;
class LoadFailureView;

namespace ui {
class CollectionView;
class ImageLoader;
class SpinnerView;
} // namespace ui

// The page of a catalogue: a spinner until the categories and the first entries are there, then
// the category strip above a virtualised grid of posters that scroll together; a failed load shows
// a message with "Retry" in place of the spinner, or under the strip when only the entries failed.
// It knows nothing of the portal: the screen that hosts it fills the strip, says how many entries
// there are and configures each poster.
class CatalogueGridView : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Failed, Content };

    explicit CatalogueGridView(QWidget* parent = nullptr);
    ~CatalogueGridView() override;

    State state() const { return state_; }
    void setState(State state);
    // Under the strip, in place of the posters.
    void setEntriesFailed(bool failed);
    bool showsEntriesFailure() const;
    void setItemCount(int count);
    // More entries after the ones shown, which keep their posters; fewer starts over as setItemCount.
    void appendItems(int count);
    int itemCount() const { return count_; }
    // A progress cell after the last poster, while a further page loads.
    void setShowsPageProgress(bool shows);
    bool showsPageProgress() const { return showsPageProgress_; }

    CategoryStrip* strip() const { return strip_; }
    ui::CollectionView* collectionView() const { return collection_; }
    ui::SpinnerView* spinner() const { return spinner_; }
    // The failure shown now (the page's or the entries'), if any.
    LoadFailureView* visibleFailure() const;

    std::function<void(CataloguePosterCell* cell, int index)> configureCell;
    std::function<void(int index)> onOpen;
    // A poster came into view: its index and the number of posters, told one event-loop turn later
    // (a poster that is no longer among them by then is not told).
    std::function<void(int index, int count)> onItemAppeared;

signals:
    // The spinner came on screen for the first time: the host starts its first load.
    void firstShown();
    void retryRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Source;
    void placeEntriesFailure();
    void keepPostersBefore(int kept);

    State state_ = State::Loading;
    int count_ = 0;
    bool showsPageProgress_ = false;
    bool shown_ = false;
    ui::SpinnerView* spinner_;
    LoadFailureView* failure_;
    LoadFailureView* entriesFailure_;
    ui::CollectionView* collection_;
    CategoryStrip* strip_;
    std::unique_ptr<Source> source_;
};
