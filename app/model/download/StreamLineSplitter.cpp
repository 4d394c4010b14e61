#include "app/model/download/StreamLineSplitter.h"

namespace {
// The UTF-8 forms of the Unicode line and paragraph separators: E2 80 A8 and E2 80 A9.
constexpr unsigned char separatorLead = 0xE2;
constexpr unsigned char separatorMiddle = 0x80;
bool isSeparatorTail(unsigned char byte) { return byte == 0xA8 || byte == 0xA9; }
} // namespace

void StreamLineSplitter::feed(std::string_view chunk)
{
    if (chunk.empty())
        return;
    if (skipLineFeed_) {
        skipLineFeed_ = false;
        if (chunk.front() == '\n')
            chunk.remove_prefix(1);
    }
    pending_.append(chunk);
    std::size_t lineStart = 0;
    std::size_t at = 0;
    const std::size_t size = pending_.size();
    while (at < size) {
        const auto byte = static_cast<unsigned char>(pending_[at]);
        std::size_t terminatorLength = 0;
        if (byte == '\n') {
            terminatorLength = 1;
        } else if (byte == '\r') {
            if (at + 1 < size)
                terminatorLength = pending_[at + 1] == '\n' ? 2 : 1;
            else {
                terminatorLength = 1;
                skipLineFeed_ = true; // an LF at the start of the next chunk belongs to this CR
            }
        } else if (byte == separatorLead) {
            if (at + 2 >= size)
                break; // maybe a separator cut by the chunk boundary: wait for more bytes
            if (static_cast<unsigned char>(pending_[at + 1]) == separatorMiddle
                && isSeparatorTail(static_cast<unsigned char>(pending_[at + 2])))
                terminatorLength = 3;
        }
        if (terminatorLength == 0) {
            ++at;
            continue;
        }
        deliverLine(std::string_view(pending_).substr(lineStart, at - lineStart));
        at += terminatorLength;
        lineStart = at;
    }
    pending_.erase(0, lineStart);
}

void StreamLineSplitter::finish()
{
    if (!pending_.empty())
        deliverLine(pending_);
    pending_.clear();
}

void StreamLineSplitter::deliverLine(std::string_view line)
{
    if (atStart_) {
        atStart_ = false;
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        if (line.substr(0, byteOrderMark.size()) == byteOrderMark)
            line.remove_prefix(byteOrderMark.size());
    }
    onLine_(line);
}
