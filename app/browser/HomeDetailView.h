#pragma once

#include "platform/ui/menu/Menu.h"

#include <QAbstractButton>
#include <QWidget>

#include <optional>

namespace ui {
class SpinnerView;
}

// The centre of the home screen's bottom bar: a pill with two lines (the channel count over the
// age of the last update) that opens the playlist's menu on click, and spins instead of its
// texts while the playlist updates (and until its first texts).
class HomeDetailView : public QWidget {
    Q_OBJECT
public:
    explicit HomeDetailView(QWidget* parent = nullptr);

    QAbstractButton& labelButton() const;
    const std::optional<QString>& title() const { return title_; }
    const std::optional<QString>& subtitle() const { return subtitle_; }
    void setMenu(ui::MenuProvider menu) { menu_ = std::move(menu); }
    const ui::MenuProvider& menu() const { return menu_; }
    std::optional<bool> showsActivityIndicator() const { return showsActivityIndicator_; }
    void setShowsActivityIndicator(bool shows);
    // Shows the two lines, whatever the indicator flag says.
    void update(const QString& title, const QString& subtitle);
    bool isSpinning() const;
    // The texts the pill shows now (empty while it spins).
    QString shownTitle() const;
    QString shownSubtitle() const;

    QSize sizeHint() const override;

private:
    class PillButton;
    void openMenu();

    PillButton* button_;
    std::optional<QString> title_;
    std::optional<QString> subtitle_;
    ui::MenuProvider menu_;
    std::optional<bool> showsActivityIndicator_;
};
