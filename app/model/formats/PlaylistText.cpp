#include "app/model/formats/PlaylistText.h"

#include "app/model/M3UError.h"
#include "app/model/formats/Utf8Text.h"

#include <uchardet.h>

#include <QScopeGuard>

#include <cerrno>
#include <iconv.h>
#include <memory>

namespace model {

namespace {

struct UchardetDeleter {
    void operator()(uchardet_t detector) const { uchardet_delete(detector); }
};

QByteArray detectEncoding(QByteArrayView data)
{
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, UchardetDeleter> detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), data.data(), size_t(data.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}

// Nothing (a null array) when the bytes do not convert.
QByteArray convertToUtf8(QByteArrayView data, const QByteArray& encoding)
{
    iconv_t converter = iconv_open("UTF-8", encoding.constData());
    if (converter == iconv_t(-1))
        return {};
    const auto close = qScopeGuard([&] { iconv_close(converter); });
    QByteArray out;
    out.resize(data.size() + data.size() / 2 + 16);
    char* in = const_cast<char*>(data.data());
    size_t inLeft = size_t(data.size());
    size_t written = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + written;
        size_t outLeft = size_t(out.size()) - written;
        const size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        written = size_t(outPtr - out.data());
        if (result != size_t(-1))
            break;
        if (errno != E2BIG)
            return {}; // an invalid or incomplete sequence: not this encoding
        out.resize(out.size() * 2);
    }
    out.resize(qsizetype(written));
    if (out.isNull())
        out = QByteArray("", 0);
    return out;
}

} // namespace

QByteArray playlistText(const QByteArray& data)
{
    const std::string_view bytes(data.constData(), size_t(data.size()));
    if (utf8::isValid(bytes))
        return data;

    // A UTF-8 list with a few damaged bytes (one title pasted from elsewhere) is still UTF-8:
    // detection would read the whole list in some other encoding and garble every title, or
    // find none and lose it. Bodies mostly in another encoding have far more broken sequences.
    const utf8::SequenceCount count = utf8::countSequences(bytes);
    if (count.illFormed * 100 <= count.nonAscii) {
        const std::string text = utf8::withReplacementCharacters(bytes);
        return QByteArray(text.data(), qsizetype(text.size()));
    }

    const QByteArray encoding = detectEncoding(data);
    if (!encoding.isEmpty()) {
        QByteArray text = convertToUtf8(data, encoding);
        if (!text.isNull() && utf8::isValid(std::string_view(text.constData(), size_t(text.size()))))
            return text;
    }
    throw M3UError::decodeData();
}

} // namespace model
