#include "app/vod/SeasonRow.h"

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Fade.h"
#include "platform/ui/theme/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

#include <cmath>

namespace SeasonRow {

QAbstractButton* addMenuButton(QWidget* owner, QBoxLayout* column, std::function<ui::Menu()> menu)
{
    auto* button = new ui::PillButton;
    button->setFill(ui::PillButton::Fill::Tinted);
    button->setSymbol(QStringLiteral("chevron.down"));
    button->setSymbolPlacement(ui::PillButton::SymbolPlacement::Trailing); // the season's title, then the chevron
    button->setFont(ui::Font::system(17, QFont::DemiBold));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(15, 0, 15, 0);
    row->addWidget(button);
    row->addStretch();
    column->addLayout(row);
    QObject::connect(button, &QAbstractButton::clicked, owner, [owner, button, menu = std::move(menu)] {
        ui::MenuView::popup(menu(), button->mapToGlobal(QPoint(0, button->height())), owner);
    });
    return button;
}

ui::CollectionView* episodeRow(qreal tileHeight, QWidget* parent)
{
    ui::SectionLayout layout;
    layout.groupWidthMode = ui::SectionLayout::GroupWidth::Absolute;
    layout.groupWidth = episodeWidth;
    layout.groupHeight = tileHeight;
    layout.interGroupSpacing = 15;
    layout.contentInsets = {5, 12, 5, 12};
    layout.orthogonalScrolling = ui::SectionLayout::Scrolling::Continuous;
    auto* row = new ui::CollectionView([layout](int, const ui::LayoutEnvironment&) { return layout; }, parent);
    row->setFrameShape(QFrame::NoFrame);
    row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row->setFixedHeight(int(std::ceil(tileHeight)) + 10);
    return row;
}

void fadeOutTiles(ui::CollectionView* row)
{
    QWidget* tiles = row->viewport();
    if (!row->isVisible() || tiles->size().isEmpty())
        return;
    auto* outgoing = new QLabel(row);
    outgoing->setObjectName(QStringLiteral("outgoingTiles"));
    outgoing->setAttribute(Qt::WA_TransparentForMouseEvents); // a tap reaches the new tiles
    outgoing->setPixmap(tiles->grab());
    outgoing->setGeometry(tiles->geometry());
    outgoing->show();
    outgoing->raise();
    QPointer<QLabel> picture(outgoing);
    ui::Fade::to(outgoing, 0.0, ui::Animation::defaultDurationMs, ui::Animation::Curve::EaseInOut, [picture] {
        if (picture)
            picture->deleteLater();
    });
}

} // namespace SeasonRow
