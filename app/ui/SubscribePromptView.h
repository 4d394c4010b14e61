#pragma once

#include "platform/ui/menu/Menu.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace ui {
class PillButton;
class ViewController;
}

// The invitation of an empty list of sources: "No Playlists", a line on where channels come from,
// and a "Subscribe" menu of the four add forms. A chosen form is presented as a sheet; while it is
// up `sheetType` names it, and it goes back to none when the form closes, however it closes.
// The forms live above this library, so the screen that makes the view hands in how to present one.
class SubscribePromptView : public QWidget {
    Q_OBJECT
public:
    enum class SheetType { newPlaylistFromURL = 0, newPlaylistFromFile = 1, newPlaylistFromXtream = 2, newPlaylistFromStalker = 3 };
    // Nothing for a value outside 0…3.
    static std::optional<SheetType> sheetTypeFromRaw(int rawValue);

    // Presents the form of a kind over `from` and returns the presented controller (nothing when
    // nothing could be presented).
    using FormPresenter = std::function<ui::ViewController*(SheetType type, ui::ViewController* from)>;

    const std::optional<SheetType>& sheetType() const { return sheetType_; }
    ui::Menu menu();
    ui::PillButton* subscribeButton() const { return button_; }
    QLabel* titleLabel() const { return title_; }
    // What a menu item does: presents that form.
    void choose(SheetType type);

signals:
    void sheetTypeChanged();

protected:
    struct Look {
        qreal titleOpacity;
        qreal buttonRadius;
        std::optional<int> maximumButtonWidth;
    };
    SubscribePromptView(Look look, FormPresenter presenter, QWidget* parent);

private:
    void restyle();
    void setSheetType(std::optional<SheetType> type);

    Look look_;
    FormPresenter presenter_;
    std::optional<SheetType> sheetType_;
    QPointer<ui::ViewController> presented_;
    QLabel* title_;
    QLabel* message_;
    ui::PillButton* button_;
};
