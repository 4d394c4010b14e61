#pragma once

#include "app/browser/RecentGrid.h"

// The play history: the last hundred channels played, from every playlist, in one section per
// day of the local zone, newest day first and newest first within a day. A tile's menu shows its
// information sheet, copies its links, or removes it from the history (the channel stays in its
// playlist). Nothing plays from here.
class RecentsView : public RecentGrid {
    Q_OBJECT
public:
    explicit RecentsView(BrowserServices services, QWidget* parent = nullptr);

    std::optional<ui::Menu> menu(ui::IndexPath path) override;
    void removeFromRecents(const M3U::Channel& channel);

protected:
    std::unique_ptr<QueryCore> observe(const std::shared_ptr<platform::sql::DatabasePool>& database) override;
    QList<OrderedRecents> sectionsFor(const QList<M3U::Recent>& recents, const QTimeZone& zone) const override;

private:
    void showInfo(const M3U::Recent& recent);
};
