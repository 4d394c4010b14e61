#pragma once

#include "app/browser/RecentGrid.h"

// The channels deleted from their playlists (a hundred at most, from every playlist), in one
// grid. A tile's menu copies its links or puts the channel back into its playlist as an
// ordinary channel. Nothing plays from here.
class RecentlyDeletedView : public RecentGrid {
    Q_OBJECT
public:
    explicit RecentlyDeletedView(BrowserServices services, QWidget* parent = nullptr);

    std::optional<ui::Menu> menu(ui::IndexPath path) override;
    void putBack(const M3U::Channel& channel);

protected:
    std::unique_ptr<QueryCore> observe(const std::shared_ptr<platform::sql::DatabasePool>& database) override;
    QList<OrderedRecents> sectionsFor(const QList<M3U::Recent>& recents, const QTimeZone& zone) const override;
};
