#include "engine/math/FloatFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

constexpr int kSignificantDigits = 7;

}  // namespace

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0.0f ? "Infinity" : "-Infinity";
    if (value == 0.0f) return "0";  // negative zero prints as "0" too

    // Every float has an exact decimal expansion of at most ~112 significant digits, so 121
    // digits print it without any rounding; we then round that decimal string ourselves.
    // "%e" is locale-independent for the digits; only the point could vary, and we skip it.
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(value));

    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative) ++p;
    std::string digits;  // all significant digits, no point
    for (; *p != 'e' && *p != 'E' && *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    }
    int exponent = (*p != '\0') ? std::atoi(p + 1) : 0;

    // Round half-up at the seventh digit: the eighth digit alone decides, since everything
    // after it only adds to a remainder that is already at least or below one half.
    std::string kept = digits.substr(0, kSignificantDigits);
    if (digits.size() > kSignificantDigits && digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i >= 0) {
            ++kept[i];
        } else {
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        }
    }
    while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent > -5 && exponent < 7) {
        if (exponent >= 0) {
            const size_t integerDigits = static_cast<size_t>(exponent) + 1;
            if (kept.size() <= integerDigits) {
                out += kept;
                out.append(integerDigits - kept.size(), '0');
            } else {
                out += kept.substr(0, integerDigits);
                out += '.';
                out += kept.substr(integerDigits);
            }
        } else {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += kept;
        }
    } else {
        out += kept[0];
        if (kept.size() > 1) {
            out += '.';
            out += kept.substr(1);
        }
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        out += exponentText;
    }
    return out;
}

}  // namespace engine
