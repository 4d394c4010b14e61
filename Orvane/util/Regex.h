#pragma once

#include <QRegularExpression>
#include <QString>

namespace orvane {

// Tells a network address from a local path: the URI reference expression of RFC 3986,
// appendix B, with the scheme made mandatory.
class Regex {
public:
    static const Regex& shared();
    bool matches(const QString& text) const;

    static inline const QString pattern = QStringLiteral(R"(^(([^:\/?#]+):)(\/\/([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?)");

private:
    Regex();
    QRegularExpression regex_;
};

} // namespace orvane
