#pragma once

#include <QHashFunctions>
#include <QMetaType>

#include <compare>

namespace ui {

struct IndexPath {
    int section = -1;
    int item = -1;
    bool isValid() const { return section >= 0 && item >= 0; }
    auto operator<=>(const IndexPath&) const = default;
};

inline size_t qHash(const IndexPath& path, size_t seed = 0) { return qHashMulti(seed, path.section, path.item); }

} // namespace ui

Q_DECLARE_METATYPE(ui::IndexPath)
