#pragma once

#include "platform/ui/collection/SectionLayout.h"

// The shape every catalogue grid shares: the category strip as the section's header, then as
// many 3 : 4 poster columns of at least 100 points as fit, 12 apart and 12 in from the edges.
struct CatalogueGridLayout {
    static constexpr qreal spacing = 12;
    static constexpr qreal minimumColumnWidth = 100;
    static constexpr qreal stripHeight = 44; // 5 above and below a 34-point card
    static inline const QString stripKind = QStringLiteral("CatalogueCategoryStrip");

    static ui::SectionLayout section(const ui::LayoutEnvironment& environment);
};
