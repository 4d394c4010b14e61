#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include "platform/ui/collection/CollectionViewCell.h"

#include <QPointer>

class M3UChannelGridItem;
class M3UIndexingStore;
class QLabel;
namespace ui {
class ImageLoader;
}

// The cell of a channel or continue-watching entry: one channel tile, configured in place as the
// cell is reused; made anew only when the thumbnail store it follows was replaced.
class M3UChannelCell : public ui::HostingCell {
    Q_OBJECT
public:
    explicit M3UChannelCell(QWidget* parent = nullptr) : ui::HostingCell(parent) {}
    void configure(const M3U::Channel& channel, const M3U::Playlist& playlist, M3UIndexingStore* store,
                   ui::ImageLoader* loader);
    M3UChannelGridItem* tile() const;
    // The tile stays for the next item: configure() shows that item's channel in it.
    void prepareForReuse() override {}

private:
    QPointer<M3UIndexingStore> store_;
};

// The cell of a guide source: its card.
class TVGURLCell : public ui::HostingCell {
    Q_OBJECT
public:
    explicit TVGURLCell(QWidget* parent = nullptr) : ui::HostingCell(parent) {}
};

// A section's header: its title, and at the trailing end of the title's line a count.
class M3UStickyHeaderView : public ui::CollectionReusableView {
    Q_OBJECT
public:
    explicit M3UStickyHeaderView(QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& subtitle);
    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* subtitleLabel() const { return subtitleLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* titleLabel_;
    QLabel* subtitleLabel_;
};

// A section's background: a soft gray band along its bottom edge that fades out upwards, parting
// it from the next section.
class DecorationView : public ui::CollectionReusableView {
    Q_OBJECT
public:
    explicit DecorationView(QWidget* parent = nullptr) : ui::CollectionReusableView(parent) {}
    static constexpr qreal bandHeight = 60;

protected:
    void paintEvent(QPaintEvent* event) override;
};
