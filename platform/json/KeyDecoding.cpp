/*
 * Translates between snake-case wire keys and camel-case field names. convertFromSnakeCase builds
 * the converted name as a new string, while snakeCaseKeyMatches produces the same name one
 * character at a time and compares it with the field as it goes. The two carry the same rule
 * separately, so a change to one must be made in the other, or ASCII and non-ASCII keys would
 * match differently. convertToSnakeCase goes the opposite way.
 */
#include "platform/json/KeyDecoding.h"

#include <QList>

namespace platform::json {

namespace {

// Walks the converted form of an ASCII key one character at a time.
class AsciiSnakeCaseConverter {
public:
    explicit AsciiSnakeCaseConverter(std::string_view key)
        : key_(key)
    {
        first_ = 0;
        while (first_ < key_.size() && key_[first_] == '_')
            ++first_;
        // Without this return, the subtraction for last_ would wrap around on an empty key.
        if (first_ == key_.size()) { // empty, or only underscores: unchanged
            unchanged_ = true;
            return;
        }
        last_ = key_.size() - 1;
        while (last_ > first_ && key_[last_] == '_')
            --last_;
        unchanged_ = key_.substr(first_, last_ - first_ + 1).find('_') == std::string_view::npos;
    }

    // Calls `sink(char)` for each character of the converted key; stops early when it returns false.
    template <typename Sink>
    bool forEach(Sink&& sink) const
    {
        if (unchanged_) {
            for (char c : key_)
                if (!sink(c))
                    return false;
            return true;
        }
        for (size_t i = 0; i < first_; ++i)
            if (!sink('_'))
                return false;
        bool firstPiece = true;
        bool atPieceStart = true;
        char previous = 0;
        for (size_t i = first_; i <= last_; ++i) {
            const char c = key_[i];
            if (c == '_') {
                // The first underscore after a letter ends the first piece; further ones in a run
                // change nothing, so "a__b" gives "aB" just as "a_b" does.
                if (!atPieceStart)
                    firstPiece = false;
                atPieceStart = true;
                continue;
            }
            char out;
            // The digit rule does not apply in the first piece: "mp3file_url" gives "mp3fileUrl",
            // while in "rating_5based" the b follows a 5 in a later piece and becomes B.
            if (firstPiece)
                out = lower(c);
            else if (atPieceStart || isDigit(previous))
                out = upper(c);
            else
                out = lower(c);
            atPieceStart = false;
            previous = c;
            if (!sink(out))
                return false;
        }
        for (size_t i = last_ + 1; i < key_.size(); ++i)
            if (!sink('_'))
                return false;
        return true;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
    static char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

    std::string_view key_;
    size_t first_ = 0;
    size_t last_ = 0;
    bool unchanged_ = false;
};

bool isAscii(std::string_view text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

QString convertFromSnakeCase(QStringView key)
{
    qsizetype first = 0;
    while (first < key.size() && key[first] == u'_')
        ++first;
    if (first == key.size())
        return key.toString();
    qsizetype last = key.size() - 1;
    while (last > first && key[last] == u'_')
        --last;
    const QStringView middle = key.mid(first, last - first + 1);
    if (!middle.contains(u'_'))
        return key.toString();

    QString result;
    result.reserve(key.size());
    result.append(key.left(first));
    bool firstPiece = true;
    for (QStringView piece : middle.split(u'_', Qt::SkipEmptyParts)) {
        if (firstPiece) {
            result.append(piece.toString().toLower());
            firstPiece = false;
            continue;
        }
        QString word = piece.toString().toLower();
        // Raising a letter never alters a digit, so looking back at the already changed word is
        // sound.
        for (qsizetype i = 0; i < word.size(); ++i)
            if (i == 0 || word[i - 1].isDigit())
                word[i] = word[i].toUpper();
        result.append(word);
    }
    result.append(key.mid(last + 1));
    return result;
}

bool snakeCaseKeyMatches(std::string_view utf8Key, QStringView field)
{
    // Case changes outside ASCII need Unicode tables and can alter the length, so these keys take
    // the allocating route.
    if (!isAscii(utf8Key))
        return convertFromSnakeCase(QString::fromUtf8(utf8Key.data(), qsizetype(utf8Key.size()))) == field;
    qsizetype position = 0;
    const bool whole = AsciiSnakeCaseConverter(utf8Key).forEach([&](char c) {
        if (position >= field.size() || field[position] != QChar::fromLatin1(c))
            return false;
        ++position;
        return true;
    });
    // Running out of key is not enough: "stream" matches the start of "streamId" but leaves
    // position at 6 of 8.
    return whole && position == field.size();
}

QString convertToSnakeCase(QStringView field)
{
    QString key;
    key.reserve(field.size() + 4);
    for (const QChar c : field) {
        if (c >= u'A' && c <= u'Z') {
            // No underscore goes before a leading capital, so "Id" becomes "id" and not "_id".
            if (!key.isEmpty())
                key += u'_';
            key += QChar(c.unicode() - u'A' + u'a');
        } else {
            key += c;
        }
    }
    return key;
}

} // namespace platform::json
