#include "app/browser/M3UPlaylistLayout.h"

#include "platform/ui/services/Device.h"

M3UPlaylistLayout::Metrics M3UPlaylistLayout::Metrics::current()
{
    return ui::Device::idiom() == ui::Device::Idiom::Phone ? phone() : pad();
}

ui::SectionLayout M3UPlaylistLayout::section(M3UPlaylistSection::Kind kind, bool isLastSection,
                                             const ui::LayoutEnvironment& environment, Metrics metrics)
{
    ui::SectionLayout layout;
    if (kind == M3UPlaylistSection::Kind::epgs) {
        layout.itemsPerGroup = 1;
        layout.groupWidthMode = ui::SectionLayout::GroupWidth::Absolute;
        layout.groupWidth = cardWidth;
        layout.groupHeightMode = ui::SectionLayout::GroupHeight::Absolute;
        layout.groupHeight = cardHeight;
        layout.contentInsets = {0, 20, 20, 20};
        layout.interGroupSpacing = 20;
        layout.orthogonalScrolling = ui::SectionLayout::Scrolling::ContinuousGroupLeadingBoundary;
    } else {
        layout = ui::GridLayout::section(environment, metrics.itemWidth, heightRatio, metrics.spacing);
        layout.contentInsets = {0, 0, metrics.spacing, 0};
    }
    layout.withBoundaryItem(ui::ElementKind::SectionHeader, headerHeight);
    const bool lastGroup = kind == M3UPlaylistSection::Kind::group && isLastSection;
    if (!lastGroup)
        layout.decorationKind = QStringLiteral("DecorationView");
    return layout;
}
