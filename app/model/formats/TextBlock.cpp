#include "app/model/formats/TextBlock.h"

#include "app/model/formats/Utf8Text.h"
#include "platform/system/HugePages.h"

#include <algorithm>

namespace model {

namespace {
// A small list takes little; a large one soon gets buffers of 8 MiB, most of which huge pages can
// back. A text that outlives its list keeps at most one buffer alive.
constexpr qsizetype firstBufferUnits = qsizetype(16) << 10;
constexpr qsizetype largestBufferUnits = qsizetype(4) << 20;
} // namespace

TextBlock::~TextBlock()
{
    releaseBuffer();
}

void TextBlock::add(QString& target, std::string_view bytes)
{
    if (bytes.empty() || !utf8::isAscii(bytes)) {
        target = utf8::toQString(bytes);
        return;
    }
    pending_.push_back({&target, bytes});
    units_ += qsizetype(bytes.size()) + 1;
}

void TextBlock::finish()
{
    if (pending_.empty())
        return;
    if (units_ > left_)
        startBuffer(units_);
    char16_t* at = free_;
    for (const Pending& text : pending_) {
        const auto n = qsizetype(text.bytes.size());
        utf8::widenAscii(text.bytes, at);
        at[n] = u'\0';
        buffer_->ref_.ref(); // one reference for each text that holds the buffer
        *text.target = QString(QString::DataPointer(buffer_, at, n));
        at += n + 1;
    }
    free_ = at;
    left_ -= units_;
    pending_.clear();
    units_ = 0;
}

void TextBlock::startBuffer(qsizetype units)
{
    releaseBuffer();
    nextUnits_ = std::clamp(nextUnits_ * 2, firstBufferUnits, largestBufferUnits);
    const qsizetype capacity = std::max(units, nextUnits_);
    auto [header, data] = QTypedArrayData<char16_t>::allocate(capacity);
    Q_CHECK_PTR(data);
    platform::system::adviseHugePages(data, std::size_t(capacity) * sizeof(char16_t));
    buffer_ = header; // allocated with the one reference the block holds
    free_ = data;
    left_ = capacity;
}

void TextBlock::releaseBuffer()
{
    if (buffer_ && !buffer_->ref_.deref())
        QTypedArrayData<char16_t>::deallocate(buffer_);
    buffer_ = nullptr;
    free_ = nullptr;
    left_ = 0;
}

} // namespace model
