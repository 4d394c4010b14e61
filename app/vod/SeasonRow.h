#pragma once

#include "platform/ui/menu/Menu.h"

#include <QtGlobal>

#include <functional>

class QAbstractButton;
class QBoxLayout;
class QWidget;

namespace ui {
class CollectionView;
}

// The two controls both kinds of series screen show their seasons with: the season menu's pill
// and the sideways row of episode tiles.
namespace SeasonRow {

inline constexpr qreal episodeWidth = 170;
inline constexpr qreal subtitleFontSize = 14;

// The pill that opens the season menu (the selected season's title and a chevron), added to
// `column` at the leading edge; a click pops up the menu `menu` makes at that moment.
QAbstractButton* addMenuButton(QWidget* owner, QBoxLayout* column, std::function<ui::Menu()> menu);
// A virtualised row of tiles `tileHeight` high, 170 wide and 15 apart, scrolled sideways.
ui::CollectionView* episodeRow(qreal tileHeight, QWidget* parent);
// Called before the row takes another season's tiles: a picture of the tiles it shows now lies
// over it and fades out with the default animation, so the old tiles cross-fade into the new.
// A row not on screen changes at once.
void fadeOutTiles(ui::CollectionView* row);

} // namespace SeasonRow
