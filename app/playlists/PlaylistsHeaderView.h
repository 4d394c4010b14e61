#pragma once

#include "app/playlists/PlaylistSection.h"

#include "platform/ui/collection/CollectionViewCell.h"

#include <optional>

// The header of a section of the list of sources, as wide as the list: an optional rule from edge
// to edge, then the section's title with its subtitle below.
class PlaylistsHeaderView : public ui::CollectionReusableView {
    Q_OBJECT
public:
    explicit PlaylistsHeaderView(QWidget* parent = nullptr);

    static QString title(PlaylistSection::Kind kind);
    static std::optional<QString> subtitle(PlaylistSection::Kind kind);
    // The height a header of that kind takes, with or without the rule.
    static qreal height(PlaylistSection::Kind kind, bool topDivider);

    // `topPadding` leaves room above the first header (the grid's own padding).
    void configure(PlaylistSection::Kind kind, bool topDivider, qreal topPadding = 0);
    PlaylistSection::Kind kind() const { return kind_; }
    bool topDivider() const { return topDivider_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlaylistSection::Kind kind_ = PlaylistSection::Kind::shared;
    bool topDivider_ = false;
    qreal topPadding_ = 0;
};
