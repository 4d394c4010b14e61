#pragma once

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/menu/Menu.h"

#include <QColor>

#include <functional>
#include <optional>

class CardActionButton;
namespace ui {
class SpinnerView;
}

// The card both kinds of source tile are drawn as: a bold white title with a round menu button at
// its trailing end, two lines at the bottom (what and when), the cloud symbol at the bottom
// trailing corner, or a white spinner there while the source is busy; a coloured rounded card,
// outlined thinly in dark appearance.
class SourceTileCell : public ui::CollectionViewCell {
    Q_OBJECT
public:
    struct Face {
        QString title;
        QString detail;
        QString date;
        QString cloudSymbol; // drawn unless busy
        QColor background;
        bool border = false;
        bool busy = false;
        bool operator==(const Face&) const = default;
    };

    static constexpr int tileHeight = 120;
    static constexpr int padding = 10;
    static constexpr qreal cornerRadius = 20;

    const Face& face() const { return face_; }
    CardActionButton* menuButton() const { return button_; }
    ui::SpinnerView* spinner() const { return spinner_; }
    bool showsCloud() const { return !face_.busy; }
    // The menu the button opens; none opens nothing.
    void setMenuProvider(std::function<std::optional<ui::Menu>()> provider) { menu_ = std::move(provider); }
    void openMenu();

protected:
    SourceTileCell(const QString& buttonLabel, const QString& buttonSymbol, QWidget* parent);
    void setFace(Face face);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Face face_;
    CardActionButton* button_;
    ui::SpinnerView* spinner_;
    std::function<std::optional<ui::Menu>()> menu_;
};
