#include "app/model/formats/PlaylistText.h"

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

QByteArray playlistText(const QByteArray& data, const DiagnosticSink& note)
{
    const std::string_view bytes(data.constData(), size_t(data.size()));
    if (utf8::isValid(bytes))
        return data;

    // A UTF-8 list with stray bytes (a title pasted from a Latin-1 file, a join of two files) is
    // still UTF-8: detection would read the whole list in some other encoding and garble every
    // title, or find none. The rule is a majority of well-formed multi-byte sequences, whatever
    // the size of the list: in a legacy single-byte encoding a non-ASCII letter almost never
    // happens to be followed by exactly the continuation bytes UTF-8 wants, so such a body has
    // nearly only ill-formed sequences, while a damaged UTF-8 body has nearly only well-formed
    // ones. A share of the non-ASCII sequences would fail a mostly-ASCII list with few titles
    // outside ASCII and one stray byte.
    const utf8::SequenceCount count = utf8::countSequences(bytes);
    const std::size_t wellFormed = count.nonAscii - count.illFormed;
    auto withReplacement = [&] {
        const std::string text = utf8::withReplacementCharacters(bytes);
        return QByteArray(text.data(), qsizetype(text.size()));
    };
    if (count.illFormed < wellFormed)
        return withReplacement();

    const QByteArray encoding = detectEncoding(data);
    if (!encoding.isEmpty()) {
        QByteArray text = convertToUtf8(data, encoding);
        if (!text.isNull() && utf8::isValid(std::string_view(text.constData(), size_t(text.size()))))
            return text;
    }
    // No encoding reads it: losing the whole list over a few bytes helps nobody, so it reads as
    // UTF-8 and what does not read shows as U+FFFD.
    if (note) {
        const QString detected = encoding.isEmpty() ? QStringLiteral("detection named no encoding")
                                                    : QStringLiteral("the bytes do not convert from %1, which detection named")
                                                          .arg(QString::fromLatin1(encoding));
        note(QStringLiteral("[text] %1 of %2 non-ASCII sequences are no UTF-8 and %3: read as UTF-8 with replacement characters")
                 .arg(count.illFormed)
                 .arg(count.nonAscii)
                 .arg(detected));
    }
    return withReplacement();
}

} // namespace model
