#pragma once

#include "app/model/formats/Utf8Text.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// Shares the QStrings of texts that repeat from one channel to the next: attribute names, and
// per name the last value ("group-title", "tvg-shift" and user agents repeat line after line).
// A shared QString costs a reference count instead of an allocation and a copy.
class StringInterner {
public:
    // Values that lie inside `stable`, which outlives the interner, are remembered as views
    // instead of copies.
    explicit StringInterner(std::string_view stable = {}) : stable_(stable)
    {
        // Slots never move: a remembered value may be a view into its own slot's copy.
        slots_.reserve(maxSlots);
    }

    // The slot of a name, or -1 when the table is full (a list with very many distinct names).
    int slot(std::string_view name)
    {
        // Lines mostly name their attributes in the order the line before did.
        if (next_ < slots_.size() && std::string_view(slots_[next_].name) == name)
            return int(next_++);
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (std::string_view(slots_[i].name) == name) {
                next_ = i + 1;
                return int(i);
            }
        }
        if (slots_.size() >= maxSlots)
            return -1;
        slots_.push_back(Slot{std::string(name), utf8::toQString(name), {}, {}});
        next_ = slots_.size();
        rankSlots();
        return int(slots_.size() - 1);
    }

    // The place of a slot's name among all names in QString order.
    int rank(int slot) const { return slots_[std::size_t(slot)].rank; }

    QString name(int slot, std::string_view bytes) const
    {
        return slot >= 0 ? slots_[std::size_t(slot)].name16 : utf8::toQString(bytes);
    }

    // The text last remembered for the slot when it has these bytes, else nothing.
    const QString* find(int slot, std::string_view bytes) const
    {
        if (slot < 0)
            return nullptr;
        const Slot& s = slots_[std::size_t(slot)];
        return s.valueIsSet && s.lastValue == bytes ? &s.lastValue16 : nullptr;
    }

    void remember(int slot, std::string_view bytes, const QString& text)
    {
        if (slot < 0)
            return;
        Slot& s = slots_[std::size_t(slot)];
        const std::less<const char*> before;
        if (!before(bytes.data(), stable_.data()) && !before(stable_.data() + stable_.size(), bytes.data() + bytes.size())) {
            s.lastValue = bytes;
        } else {
            s.ownValue.assign(bytes);
            s.lastValue = s.ownValue;
        }
        s.lastValue16 = text;
        s.valueIsSet = true;
    }

    QString value(int slot, std::string_view bytes)
    {
        if (const QString* known = find(slot, bytes))
            return *known;
        QString text = utf8::toQString(bytes);
        remember(slot, bytes, text);
        return text;
    }

private:
    void rankSlots()
    {
        std::vector<std::size_t> order(slots_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return slots_[a].name16 < slots_[b].name16; });
        for (std::size_t place = 0; place < order.size(); ++place)
            slots_[order[place]].rank = int(place);
    }

    static constexpr std::size_t maxSlots = 64;
    struct Slot {
        std::string name;
        QString name16;
        std::string_view lastValue; // into `stable_` or `ownValue`
        std::string ownValue;
        QString lastValue16;
        bool valueIsSet = false;
        int rank = 0;
    };
    std::string_view stable_;
    std::vector<Slot> slots_;
    std::size_t next_ = 0;
};

} // namespace model
