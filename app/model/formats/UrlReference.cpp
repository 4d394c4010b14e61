#include "app/model/formats/UrlReference.h"

#include "app/model/UrlText.h"
#include "app/model/formats/Utf8Text.h"

namespace model {

static bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

static bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True when the text certainly reads; false when QUrl has to decide.
static bool isPlainAbsoluteUrl(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (n == 0 || !isAlpha(text[0]))
        return false;
    while (i < n && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    if (text.substr(i, 3) != "://")
        return false;
    i += 3;
    // Host: dot-separated labels of letters, digits and inner hyphens.
    std::size_t labelStart = i;
    while (true) {
        while (i < n && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '-'))
            ++i;
        if (i == labelStart || text[labelStart] == '-' || text[i - 1] == '-')
            return false;
        if (i < n && text[i] == '.') {
            labelStart = ++i;
            continue;
        }
        break;
    }
    if (i < n && text[i] == ':') {
        const std::size_t portStart = ++i;
        unsigned port = 0;
        while (i < n && isDigit(text[i]) && i - portStart < 5)
            port = port * 10 + unsigned(text[i++] - '0');
        if (i == portStart || port > 65535)
            return false;
    }
    if (i < n && text[i] != '/' && text[i] != '?' && text[i] != '#')
        return false;
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7F || c == '%')
            return false;
    }
    return true;
}

bool isUrlReference(std::string_view text)
{
    if (text.empty())
        return false;
    if (isPlainAbsoluteUrl(text))
        return true;
    return urlFromText(utf8::toQString(text)).has_value();
}

} // namespace model
