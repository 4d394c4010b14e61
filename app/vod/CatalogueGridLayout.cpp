/*
 * Builds the section in two steps: adaptive columns for the posters, then the strip attached as a
 * boundary item.
 */
#include "app/vod/CatalogueGridLayout.h"

ui::SectionLayout CatalogueGridLayout::section(const ui::LayoutEnvironment& environment)
{
    ui::SectionLayout layout = ui::GridLayout::adaptiveSection(environment, minimumColumnWidth, spacing, spacing, 4.0 / 3.0);
    layout.withBoundaryItem(stripKind, stripHeight);
    return layout;
}
