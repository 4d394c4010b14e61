#pragma once

#include "app/guidescreens/EPGChannelPair.h"
#include "app/guidescreens/GuideScreenServices.h"

#include "app/guide/records/EPGProgramInfo.h"

#include "platform/concurrency/LatestRequest.h"
#include "platform/ui/collection/CollectionView.h"

#include <QHash>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace ui {
class TextField;
}

// The guide of a source once it has rows: a search field over a list of guide channels, each
// with the programme on now, kept current by one 10-second timer for the whole list. A row opens
// the programme list of its guide channel. Searching filters off the GUI thread; an older
// search's answer is dropped. The programme on now is read once per guide channel (rows are
// keyed by channel, not by position) and again when it ends.
class EPGChannelsList : public QWidget, private ui::CollectionViewDataSource {
    Q_OBJECT
public:
    EPGChannelsList(std::vector<EPGChannelPair> channels, GuideScreenServices services, QWidget* parent = nullptr);
    ~EPGChannelsList() override;

    // The rows shown, as positions in the guide's rows.
    const std::vector<int>& searchResult() const { return searchResult_; }
    const std::vector<EPGChannelPair>& channels() const { return *channels_; }
    ui::TextField& searchField() const { return *search_; }
    ui::CollectionView& collection() const { return *collection_; }
    const QTimer& timer() const { return timer_; }
    // The programme on now of a guide channel once read (absent inside when there is none).
    std::optional<std::optional<EPG::ProgramInfo>> program(const EPG::Channel& channel) const;

    // A search: the pairs whose name contains the text, ignoring case; empty shows every row.
    static bool matches(const EPGChannelPair& pair, const QString& lowerText);
    void searchTextChanged(const QString& text);
    // What each tick does: rows on screen whose programme has ended read the one on now.
    void tick();
    // Opens the programme list of a shown row.
    void open(int row);

signals:
    void searchResultChanged();
    void programLoaded(qint64 channelKey);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int numberOfSections() const override { return 1; }
    int numberOfItems(int section) const override;
    ui::CollectionViewCell* cellForItem(ui::CollectionView& view, ui::IndexPath path) override;

    void setResult(std::vector<int> rows);
    void loadProgram(const EPG::Channel& channel);
    static qint64 key(const EPG::Channel& channel);

    std::shared_ptr<const std::vector<EPGChannelPair>> channels_;
    GuideScreenServices services_;
    std::vector<int> searchResult_;
    ui::TextField* search_;
    ui::CollectionView* collection_;
    QTimer timer_;
    QHash<qint64, std::optional<EPG::ProgramInfo>> programs_;
    QSet<qint64> reading_;
    platform::concurrency::LatestRequest searching_;
};
