#pragma once

#include <QString>

#include <string_view>
#include <vector>

namespace model {

// Makes the QStrings of one record with one allocation. ASCII texts are widened side by side,
// each followed by its terminator, into one buffer that their QStrings share by reference count;
// the buffer goes when the last of them does. A channel's title, link and attribute values then
// cost one allocation and one free instead of one each. Other texts get their own string.
class TextBlock {
public:
    // Sets `target` now (an empty or non-ASCII text) or at finish(). The target must stay where
    // it is until then.
    void add(QString& target, std::string_view bytes);
    // Builds the buffer and sets every target still waiting.
    void finish();

private:
    struct Pending {
        QString* target;
        std::string_view bytes;
    };
    std::vector<Pending> pending_;
    qsizetype units_ = 0;
};

} // namespace model
