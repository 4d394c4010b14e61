#include "app/model/formats/TextBlock.h"

#include "app/model/formats/Utf8Text.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace model {

namespace {

void widenAscii(const unsigned char* src, qsizetype n, char16_t* dst)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
#endif
    for (; i < n; ++i)
        dst[i] = src[i];
}

} // namespace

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
    if (pending_.size() == 1) {
        *pending_.front().target = utf8::toQString(pending_.front().bytes);
    } else {
        auto [header, data] = QTypedArrayData<char16_t>::allocate(units_);
        Q_CHECK_PTR(data);
        // One reference for each text that will hold the buffer, set before any of them exists.
        header->ref_.storeRelaxed(int(pending_.size()));
        char16_t* at = data;
        for (const Pending& text : pending_) {
            const auto n = qsizetype(text.bytes.size());
            widenAscii(reinterpret_cast<const unsigned char*>(text.bytes.data()), n, at);
            at[n] = u'\0';
            *text.target = QString(QString::DataPointer(header, at, n));
            at += n + 1;
        }
    }
    pending_.clear();
    units_ = 0;
}

} // namespace model
