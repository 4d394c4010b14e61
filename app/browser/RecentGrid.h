#pragma once

#include "app/browser/BrowserServices.h"
#include "app/browser/OrderedRecents.h"

#include "platform/ui/collection/DiffableDataSource.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/menu/Menu.h"

#include <memory>
#include <optional>

class QueryCore;
class QStackedWidget;
namespace ui {
class CollectionView;
}

// What the play history and the recently deleted channels share: a list of channels from every
// playlist observed in the playlist database, shown as a grid of tiles in sections (a section
// with a date carries its heading), a gray spinner until the first result, and a prompt while
// the list is empty. Tiles act only through their menu. A subclass names its request, its
// sections and its menu.
class RecentGrid : public ui::ViewController {
    Q_OBJECT
public:
    ~RecentGrid() override;

    static constexpr int maxLength = 100;
    static constexpr qreal minimumColumnWidth = 170;

    // Absent until the first result.
    const std::optional<QList<M3U::Recent>>& recents() const { return recents_; }
    const QList<OrderedRecents>& sections() const { return sections_; }
    // The section headings as shown; an empty text for a section without one.
    QStringList headings() const;
    ui::CollectionView& grid() const { return *grid_; }
    // Which content shows: the spinner (0), the empty prompt (1) or the grid (2).
    int shownContent() const;
    const M3U::Recent* recentAt(ui::IndexPath path) const;
    virtual std::optional<ui::Menu> menu(ui::IndexPath path) = 0;

signals:
    void recentsChanged();

protected:
    struct Shape {
        QString title;
        QString emptySymbol;
        QString emptyTitle;
        int titleLines = 0;     // 0: as many as the tile's text space holds
        bool showsPlayTime = false;
    };
    RecentGrid(BrowserServices services, Shape shape, QWidget* parent);

    // Starts observing; the subclass hands each result to apply().
    virtual std::unique_ptr<QueryCore> observe(const std::shared_ptr<platform::sql::DatabasePool>& database) = 0;
    virtual QList<OrderedRecents> sectionsFor(const QList<M3U::Recent>& recents, const QTimeZone& zone) const = 0;
    void apply(const QList<M3U::Recent>& recents);
    const BrowserServices& services() const { return services_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    BrowserServices services_;
    Shape shape_;
    std::unique_ptr<QueryCore> query_;
    std::optional<QList<M3U::Recent>> recents_;
    QList<OrderedRecents> sections_;
    QDateTime builtAt_; // the "now" the headings and tiles were told against
    QStackedWidget* stack_ = nullptr;
    ui::CollectionView* grid_ = nullptr;
    std::unique_ptr<ui::DiffableDataSource<int, int>> dataSource_;
};
