#include "app/model/formats/TextBlock.h"

#include "app/model/formats/Utf8Text.h"

namespace model {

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
    auto [header, data] = QTypedArrayData<char16_t>::allocate(units_);
    Q_CHECK_PTR(data);
    // One reference for each text that will hold the buffer, set before any of them exists.
    header->ref_.storeRelaxed(int(pending_.size()));
    char16_t* at = data;
    for (const Pending& text : pending_) {
        const auto n = qsizetype(text.bytes.size());
        utf8::widenAscii(text.bytes, at);
        at[n] = u'\0';
        *text.target = QString(QString::DataPointer(header, at, n));
        at += n + 1;
    }
    pending_.clear();
    units_ = 0;
}

} // namespace model
