#pragma once

#include <functional>

namespace ui {

// A value a view shows and edits but does not own: the owner says how to read and write it.
template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;
};

} // namespace ui
