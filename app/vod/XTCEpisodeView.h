#pragma once

#include "app/xtream/XTCEpisode.h"
#include "platform/ui/collection/CollectionViewCell.h"

#include <functional>

class PosterArtwork;
class QLabel;
class QToolButton;

// One episode in a season's row, 170 wide: its 16:9 still (a click plays), then its code, its
// title in at most two lines and "Details", which opens the episode's information in a sheet.
class XTCEpisodeView : public ui::CollectionViewCell {
    Q_OBJECT
public:
    static qreal posterHeight();
    // Still, spacing and footer.
    static qreal height();

    explicit XTCEpisodeView(QWidget* parent = nullptr);

    // `action` is what a click on the cell does (the row calls it).
    void configure(const XTC::Episode& episode, std::function<void(const XTC::Episode&)> action);
    void play() const
    {
        if (action_)
            action_(episode_);
    }
    const XTC::Episode& episode() const { return episode_; }
    const PosterArtwork& artwork() const { return *artwork_; }
    QString codeText() const;
    QString titleText() const;
    QToolButton* detailsButton() const { return details_; }
    QRectF posterRect() const;
    // Presents the episode's information, as "Details" does.
    void showDetails();

    void prepareForReuse() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    XTC::Episode episode_;
    std::function<void(const XTC::Episode&)> action_;
    PosterArtwork* artwork_;
    QLabel* code_;
    QLabel* title_;
    QToolButton* details_;
};
