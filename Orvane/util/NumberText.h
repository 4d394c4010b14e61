#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace orvane {

// A double rounded to three decimals, without a fraction when whole (48, 44.1, 23.976): the
// sample and frame rates of track descriptions.
QString shortDescription(double value);

// Compact counts for the on-screen bit rates ("1.5 M" + "bps").
struct FloatingPointByteCountFormatter {
    enum class PrefixFactor : int64_t {
        none = 1, k = 1000, m = 1000000, g = 1000000000, ki = 1024, mi = 1048576, gi = 1073741824,
    };
    static std::optional<PrefixFactor> prefixFactor(int64_t rawValue);
    static QString symbol(PrefixFactor factor);
    static const std::vector<PrefixFactor> decimalPrefixes;
    static const std::vector<PrefixFactor> binaryPrefixes;

    // Always ends with a space and the prefix symbol (possibly empty); "0 " for nothing.
    static QString string(int64_t count, PrefixFactor unit, int maximumFractionDigits, bool binary);
};

} // namespace orvane
