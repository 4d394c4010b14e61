#pragma once

#include "app/shell/settings/SettingsLabelStyle.h"

#include "platform/ui/theme/Font.h"

#include <QWidget>

#include <optional>

namespace shell {

// The colours of the settings rows' symbol tiles.
namespace tileColor {
inline const QColor gray{0x8E, 0x8E, 0x93};
inline const QColor cyan{0x32, 0xAD, 0xE6};
inline const QColor indigo{0x58, 0x56, 0xD6};
inline const QColor blue{0x00, 0x7A, 0xFF};
inline const QColor purple{0xAF, 0x52, 0xDE};
inline const QColor pink{0xFF, 0x2D, 0x55};
inline const QColor red{0xFF, 0x3B, 0x30};
inline const QColor orange{0xFF, 0x95, 0x00, 153}; // at 60 %
} // namespace tileColor

// The label of a settings row: the symbol on its coloured tile (SettingsLabelStyle), then the
// title in the primary text colour. Follows the appearance and the text size as they change.
class ListLabel : public QWidget {
    Q_OBJECT
public:
    // `imageFont` sizes the symbol; none takes the body size.
    ListLabel(QString title, QString symbol, std::optional<ui::TextStyle> imageFont, QColor color, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString symbol() const { return symbol_; }
    QColor color() const { return color_; }
    SettingsLabelStyle style() const;
    // The side of the symbol: its font's size.
    qreal symbolSide() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int spacing = 14;
    QString title_;
    QString symbol_;
    std::optional<ui::TextStyle> imageFont_;
    QColor color_;
};

} // namespace shell
