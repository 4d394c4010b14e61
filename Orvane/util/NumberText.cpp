#include "Orvane/util/NumberText.h"

#include "Orvane/engine/MPVValue.h"

#include <QLocale>

#include <cmath>

namespace orvane {

QString shortDescription(double value)
{
    const double rounded = std::round(value * 1000.0) / 1000.0;
    if (std::isfinite(rounded) && rounded == std::trunc(rounded) && std::fabs(rounded) < 9.2e18)
        return QString::number(qint64(rounded));
    QString text = shortestDecimal(rounded);
    return text;
}

const std::vector<FloatingPointByteCountFormatter::PrefixFactor> FloatingPointByteCountFormatter::decimalPrefixes{
    PrefixFactor::none, PrefixFactor::k, PrefixFactor::m, PrefixFactor::g};
const std::vector<FloatingPointByteCountFormatter::PrefixFactor> FloatingPointByteCountFormatter::binaryPrefixes{
    PrefixFactor::none, PrefixFactor::ki, PrefixFactor::mi, PrefixFactor::gi};

std::optional<FloatingPointByteCountFormatter::PrefixFactor> FloatingPointByteCountFormatter::prefixFactor(int64_t raw)
{
    for (auto list : {decimalPrefixes, binaryPrefixes})
        for (auto factor : list)
            if (int64_t(factor) == raw)
                return factor;
    return std::nullopt;
}

QString FloatingPointByteCountFormatter::symbol(PrefixFactor factor)
{
    switch (factor) {
    case PrefixFactor::none: return {};
    case PrefixFactor::k: return QStringLiteral("K");
    case PrefixFactor::m: return QStringLiteral("M");
    case PrefixFactor::g: return QStringLiteral("G");
    case PrefixFactor::ki: return QStringLiteral("Ki");
    case PrefixFactor::mi: return QStringLiteral("Mi");
    case PrefixFactor::gi: return QStringLiteral("Gi");
    }
    return {};
}

QString FloatingPointByteCountFormatter::string(int64_t count, PrefixFactor unit, int maximumFractionDigits, bool binary)
{
    const int64_t value = count * int64_t(unit);
    const auto& prefixes = binary ? binaryPrefixes : decimalPrefixes;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (auto it = prefixes.rbegin(); it != prefixes.rend(); ++it) {
        if (int64_t(*it) > value)
            continue;
        // Round half to even at the given digits, then drop trailing zeros as a formatter would.
        const double scaled = double(value) / double(int64_t(*it));
        const double factor = std::pow(10.0, maximumFractionDigits);
        const double rounded = std::nearbyint(scaled * factor) / factor;
        QString text = locale.toString(rounded, 'f', maximumFractionDigits);
        if (maximumFractionDigits > 0) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(locale.decimalPoint()))
                text.chop(locale.decimalPoint().size());
        }
        return text + QLatin1Char(' ') + symbol(*it);
    }
    return QStringLiteral("0 ");
}

} // namespace orvane
