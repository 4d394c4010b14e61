#pragma once

#include "app/browser/M3UPlaylistItems.h"

#include "platform/ui/collection/SectionLayout.h"

// The shape of each section of the channel collection, as a pure function of its kind, whether it
// is the last section, and the width: the guide row of 220 × 80 cards scrolling sideways and
// resting on a card's edge; grids of tiles 0.8875 times as high as wide, as many columns as the
// width holds items of the device's item width (never fewer than one); a 40-pt header on every
// section; the bottom band on every section but a last group.
struct M3UPlaylistLayout {
    struct Metrics {
        qreal spacing;
        qreal itemWidth;
        static Metrics phone() { return {6, 180}; }
        static Metrics pad() { return {12, 240}; }
        static Metrics current(); // the desktop takes the pad's
    };
    static constexpr qreal heightRatio = 0.8875;
    static constexpr qreal headerHeight = 40;
    static constexpr qreal cardWidth = 220;
    static constexpr qreal cardHeight = 80;
    static constexpr qreal bottomInset = 44; // under the home screen's bottom bar

    static ui::SectionLayout section(M3UPlaylistSection::Kind kind, bool isLastSection,
                                     const ui::LayoutEnvironment& environment, Metrics metrics = Metrics::current());
};
