#include "app/model/JsonText.h"

#include <QJsonDocument>

namespace model {

void appendJsonString(QString& out, QStringView text)
{
    static constexpr char16_t hex[] = u"0123456789abcdef";
    out += u'"';
    for (QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'/': out += u"\\/"; break;
        case u'\b': out += u"\\b"; break;
        case u'\f': out += u"\\f"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'\t': out += u"\\t"; break;
        default:
            if (u < 0x20) {
                out += u"\\u00";
                out += QChar(hex[u >> 4]);
                out += QChar(hex[u & 0xF]);
            } else {
                out += c;
            }
        }
    }
    out += u'"';
}

QString jsonText(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted and never writes "/" escaped; in compact output a
    // slash can only stand inside a string, so escaping every one is exact.
    QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    text.replace(u'/', QStringLiteral("\\/"));
    return text;
}

} // namespace model
