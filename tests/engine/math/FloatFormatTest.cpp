#include <limits>

#include <gtest/gtest.h>

#include "engine/math/FloatFormat.h"

namespace engine {
namespace {

struct FormatCase {
    float value;
    const char* text;
};

TEST(FormatFloat, SevenSignificantDigitsInTheShortestForm) {
    const FormatCase cases[] = {
        // Whole numbers and simple fractions.
        {1.0f, "1"},
        {100.0f, "100"},
        {0.5f, "0.5"},
        {-1.5f, "-1.5"},
        {0.125f, "0.125"},
        {62.0f, "62"},
        {0.3f, "0.3"},
        {0.1f + 0.2f, "0.3"},
        {123.456f, "123.456"},
        // Rounded to seven digits.
        {1.0f / 3.0f, "0.3333333"},
        {2.0f / 3.0f, "0.6666667"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {-0.00012345678f, "-0.0001234568"},
        // Halves round up on the exact decimal value; 1234566.5 is exact in binary.
        {1234566.5f, "1234567"},
        {1234567.5f, "1234568"},
        // Exponent bounds: fixed for -5 < e < 7.
        {9999999.0f, "9999999"},
        {1e6f, "1000000"},
        {1e7f, "1E+07"},
        {12345678.0f, "1.234568E+07"},
        {-12345678.0f, "-1.234568E+07"},
        {0.001f, "0.001"},
        {0.0001f, "0.0001"},   // exact value 9.99999974...E-05 rounds up across the bound
        {0.00001f, "1E-05"},   // likewise 9.99999974...E-06
        {0.000012345678f, "1.234568E-05"},
        {std::numeric_limits<float>::max(), "3.402823E+38"},
        {std::numeric_limits<float>::min(), "1.175494E-38"},
        {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
        // Special values.
        {0.0f, "0"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text) << "expected " << c.text;
    }
}

TEST(FormatFloat, RoundingCarriesThroughRunsOfNines) {
    // Most decimal fractions are stored just below their value (0.7f is 0.69999998...), so the
    // carry must ripple through the nines and may move the exponent.
    const FormatCase cases[] = {
        {0.7f, "0.7"},      // 6.999999|88E-01
        {4.35f, "4.35"},    // 4.349999|90
        {8.2f, "8.2"},      // 8.199999|81
        {16.4f, "16.4"},    // 16.39999|96
        {0.01f, "0.01"},    // 9.999999|78E-03 becomes 1E-02
        {1e-6f, "1E-06"},   // 9.999999|97E-07
        {1e-8f, "1E-08"},   // 9.999999|94E-09
        {9.9999995f, "9.999999"},  // stored as 9.999999|05: no carry
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(FormatFloat(c.value), c.text) << "expected " << c.text;
    }
}

}  // namespace
}  // namespace engine
