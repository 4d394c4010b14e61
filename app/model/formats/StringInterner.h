#pragma once

#include "app/model/formats/Utf8Text.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace model {

// Shares the QStrings of texts that repeat from one channel to the next: attribute names, and
// per name the last value ("group-title", "tvg-shift" and user agents repeat line after line).
// A shared QString costs a reference count instead of an allocation and a copy.
class StringInterner {
public:
    // The slot of a name, or -1 when the table is full (a list with very many distinct names).
    int slot(std::string_view name)
    {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].name == name)
                return int(i);
        }
        if (slots_.size() >= maxSlots)
            return -1;
        slots_.push_back(Slot{std::string(name), utf8::toQString(name), {}, {}});
        return int(slots_.size() - 1);
    }

    QString name(int slot, std::string_view bytes) const
    {
        return slot >= 0 ? slots_[std::size_t(slot)].name16 : utf8::toQString(bytes);
    }

    QString value(int slot, std::string_view bytes)
    {
        if (slot < 0)
            return utf8::toQString(bytes);
        Slot& s = slots_[std::size_t(slot)];
        if (!s.valueIsSet || s.lastValue != bytes) {
            s.lastValue.assign(bytes);
            s.lastValue16 = utf8::toQString(bytes);
            s.valueIsSet = true;
        }
        return s.lastValue16;
    }

private:
    static constexpr std::size_t maxSlots = 64;
    struct Slot {
        std::string name;
        QString name16;
        std::string lastValue;
        QString lastValue16;
        bool valueIsSet = false;
    };
    std::vector<Slot> slots_;
};

} // namespace model
