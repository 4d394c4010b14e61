#pragma once

#include <QString>

#include <string_view>
#include <vector>

namespace model {

// Makes the QStrings of a list's records from a few large buffers. ASCII texts are widened side
// by side, each followed by its terminator, into the current buffer, which their QStrings share by
// reference count; a buffer goes when the block and the last of its texts do. A channel's title,
// link and attribute values then cost no allocation of their own, and a hundred thousand channels
// fill a few dozen buffers that can take huge pages instead of faulting in every small page. Other
// texts get their own string.
class TextBlock {
public:
    TextBlock() = default;
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock();

    // Sets `target` now (an empty or non-ASCII text) or at finish(). The target must stay where
    // it is until then.
    void add(QString& target, std::string_view bytes);
    // Widens the waiting texts into the buffer and sets their targets.
    void finish();

private:
    struct Pending {
        QString* target;
        std::string_view bytes;
    };
    void startBuffer(qsizetype units);
    void releaseBuffer();

    std::vector<Pending> pending_;
    qsizetype units_ = 0;
    QTypedArrayData<char16_t>* buffer_ = nullptr; // the block's own reference
    char16_t* free_ = nullptr;
    qsizetype left_ = 0;
    qsizetype nextUnits_ = 0; // each buffer twice the last, up to a limit
};

} // namespace model
