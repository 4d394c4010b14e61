#pragma once

#include "app/browser/BrowserServices.h"
#include "app/storage/database/M3UFavorite.h"

#include "platform/ui/collection/DiffableDataSource.h"
#include "platform/ui/core/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

class DNSResolver;
class QueryCore;
class QStackedWidget;
namespace ui {
class BarButtonItem;
class CollectionView;
} // namespace ui

// Every favourite channel of every playlist in one grid, in storage order: the poster, the title,
// and the playlist with the channel's number. A tile's menu shows its information sheet, copies
// its links, sends it to a television, or undoes the favourite. Nothing plays from here.
class FavoritesView : public ui::ViewController {
    Q_OBJECT
public:
    explicit FavoritesView(BrowserServices services = BrowserServices::shared(), QWidget* parent = nullptr);
    ~FavoritesView() override;

    static constexpr qreal minimumColumnWidth = 170;

    // Absent until the first result.
    const std::optional<QList<M3U::Favorite>>& favorites() const { return favorites_; }
    ui::CollectionView& grid() const { return *grid_; }
    ui::BarButtonItem& shareItem() const { return *share_; }
    // Which content shows: the spinner (0), "No Favorites" (1) or the grid (2).
    int shownContent() const;
    std::optional<ui::Menu> menu(int index);
    // Stores the channel as an ordinary one; a failure (its row gone too) alerts.
    void unfavorite(const M3U::Channel& channel);

    // The thumbnail of a favourite's first link; none without a playlist.
    static std::optional<QUrl> thumbnailURL(const M3U::Favorite& favorite);
    // "<playlist title>" and "#<index + 1>", or nothing without a playlist.
    static std::optional<QPair<QString, QString>> playlistLine(const M3U::Favorite& favorite);

signals:
    void favoritesChanged();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void apply(const QList<M3U::Favorite>& favorites);
    void showInfo(const M3U::Favorite& favorite);

    BrowserServices services_;
    std::unique_ptr<QueryCore> query_;
    std::optional<QList<M3U::Favorite>> favorites_;
    QPointer<DNSResolver> resolve_;
    QStackedWidget* stack_ = nullptr;
    ui::CollectionView* grid_ = nullptr;
    ui::BarButtonItem* share_ = nullptr;
    std::unique_ptr<ui::DiffableDataSource<int, int>> dataSource_;
};
