/*
 * Tests uintToSlice, which writes an unsigned integer's decimal digits at the start of a caller's
 * char buffer and returns that text, or Failure::NoSpaceLeft when the digits do not fit. The cases
 * cover each change in digit count for uint16_t, buffers of exact size and the largest uint64_t.
 */
#include "number_text.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvek {
namespace {

TEST(NumberText, DigitsWithoutLeadingZeros) {
    const std::vector<std::pair<std::uint16_t, std::string>> cases = {
        {0, "0"},       {9, "9"},       {10, "10"},     {99, "99"},     {100, "100"},    {101, "101"},
        {999, "999"},   {1000, "1000"}, {1001, "1001"}, {9999, "9999"}, {10000, "10000"}, {65535, "65535"},
    };
    for (const auto& [value, text] : cases) {
        std::array<char, 8> buffer;
        // The '#' filler marks any byte written past the digits.
        buffer.fill('#');
        const auto result = uintToSlice(std::span<char>(buffer), value);
        ASSERT_TRUE(result.has_value()) << value;
        EXPECT_EQ(*result, text);
        // The digits start at the front of the buffer rather than its end.
        EXPECT_EQ(result->data(), buffer.data()) << "text starts the buffer";
        EXPECT_EQ(buffer[text.size()], '#') << "nothing written after the digits of " << value;
    }
}

TEST(NumberText, LargestValueFitsExactBuffer) {
    std::array<char, 5> exact;
    // 65535 has five digits and fills the five-byte buffer exactly.
    EXPECT_EQ(uintToSlice(std::span<char>(exact), std::uint16_t{65535}).value_or(""), "65535");
    EXPECT_EQ(uintToSlice(std::span<char>(exact), UINT64_C(12345)).value_or(""), "12345");
}

TEST(NumberText, ShortBufferIsNoSpaceLeft) {
    std::array<char, 4> shortBuffer;
    const auto result = uintToSlice(std::span<char>(shortBuffer), std::uint16_t{10000});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), Failure::NoSpaceLeft);
    // An empty span fails even for 0, which still needs one digit.
    EXPECT_EQ(uintToSlice(std::span<char>(), std::uint16_t{0}).error(), Failure::NoSpaceLeft);
    std::array<char, 20> wide;
    // UINT64_MAX has 20 digits, so a 20-byte buffer is just enough.
    EXPECT_EQ(uintToSlice(std::span<char>(wide), UINT64_MAX).value_or(""), "18446744073709551615");
}

}  // namespace
}  // namespace tolvek
