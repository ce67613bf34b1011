/*
 * Checks Config::initFromArgs and its two helpers against tables of argument lists. Argument 0 is
 * skipped and at most the next four arguments are read. A run of ASCII digits is a number, a
 * single byte that is not a digit is a separator, and the help options count only in first place.
 * A number past 2^64 - 1 ends the parse with Overflow, even after a help option; anything else is
 * ignored and leaves the defaults.
 */
#include "config.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvek {
namespace {

// Prepends an invocation name, so each table row lists only the arguments after argument 0.
Result<Config> parse(const std::vector<std::string>& args) {
    std::vector<std::string_view> views{"tolvek"};
    for (const auto& arg : args) views.emplace_back(arg);
    return Config::initFromArgs(views);
}

// Brackets each argument so empty or blank arguments stay visible in failure messages; an empty
// list prints as "(none)".
std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += "[" + arg + "]";
    return text.empty() ? "(none)" : text;
}

TEST(Config, ArgumentTable) {
    struct Row {
        std::vector<std::string> args;
        bool help;
        std::uint64_t maxLength, minLength;
        char separator1, separator2;
    };
    // The first number sets the maximum and each later one replaces the minimum; a maximum below
    // the minimum is then raised to it, so "1","2","3","4" gives 4 and 4, and "10" gives 20 and
    // 20. Separators follow the same first-then-replace rule, so x, y, z gives x and z. A fifth
    // argument is never read, even one that would overflow. Help is only the exact, lower-case
    // option in first place, and parsing still goes on after it.
    const std::vector<Row> rows = {
        {{}, false, 30, 20, '.', '.'},
        {{"40"}, false, 40, 20, '.', '.'},
        {{"40", "25"}, false, 40, 25, '.', '.'},
        {{"10"}, false, 20, 20, '.', '.'},
        {{"10", "30"}, false, 30, 30, '.', '.'},
        {{"0", "0"}, false, 0, 0, '.', '.'},
        {{"40", "30", "25"}, false, 40, 25, '.', '.'},
        {{"1", "2", "3", "4", "5"}, false, 4, 4, '.', '.'},
        {{"00040"}, false, 40, 20, '.', '.'},
        {{"7"}, false, 20, 20, '.', '.'},
        {{"x"}, false, 30, 20, 'x', '.'},
        {{"x", "y", "z"}, false, 30, 20, 'x', 'z'},
        {{"a", "5", "b", "6", "c"}, false, 6, 6, 'a', 'b'},
        {{"-", "40", "+"}, false, 40, 20, '-', '+'},
        {{" "}, false, 30, 20, ' ', '.'},
        {{"|", "\xff"}, false, 30, 20, '|', '\xff'},
        {{""}, false, 30, 20, '.', '.'},
        {{"ab"}, false, 30, 20, '.', '.'},
        {{"-5"}, false, 30, 20, '.', '.'},
        {{"+5"}, false, 30, 20, '.', '.'},
        {{"1a"}, false, 30, 20, '.', '.'},
        {{"5.0"}, false, 30, 20, '.', '.'},
        {{"\xc3\xa9"}, false, 30, 20, '.', '.'},
        {{"-h"}, true, 30, 20, '.', '.'},
        {{"-?"}, true, 30, 20, '.', '.'},
        {{"/?"}, true, 30, 20, '.', '.'},
        {{"--help", "40", "x"}, true, 40, 20, 'x', '.'},
        {{"40", "-h"}, false, 40, 20, '.', '.'},
        {{"-H"}, false, 30, 20, '.', '.'},
        {{"-help"}, false, 30, 20, '.', '.'},
        {{"--HELP"}, false, 30, 20, '.', '.'},
        {{"/h"}, false, 30, 20, '.', '.'},
        {{"/H"}, false, 30, 20, '.', '.'},
        {{"18446744073709551615"}, false, UINT64_MAX, 20, '.', '.'},
        {{"000000000000000000000018446744073709551615"}, false, UINT64_MAX, 20, '.', '.'},
        {{"1", "2", "3", "4", "18446744073709551616"}, false, 4, 4, '.', '.'},
        {{"5", "x", "y", "z", "6"}, false, 20, 20, 'x', 'z'},
    };
    for (const Row& row : rows) {
        const auto config = parse(row.args);
        ASSERT_TRUE(config.has_value()) << describe(row.args);
        EXPECT_EQ(config->help, row.help) << describe(row.args);
        EXPECT_EQ(config->maxLength, row.maxLength) << describe(row.args);
        EXPECT_EQ(config->minLength, row.minLength) << describe(row.args);
        EXPECT_EQ(config->separator1, row.separator1) << describe(row.args);
        EXPECT_EQ(config->separator2, row.separator2) << describe(row.args);
    }
}

// Overflow wins over help and over arguments already read, and it is caught in any of the first
// four places.
TEST(Config, OverflowEndsTheParse) {
    const std::vector<std::vector<std::string>> rows = {
        {"18446744073709551616"},
        {"-h", "18446744073709551616"},
        {"40", "x", "99999999999999999999999"},
        {"x", "y", "z", "18446744073709551620"},
    };
    for (const auto& args : rows) {
        const auto config = parse(args);
        ASSERT_FALSE(config.has_value()) << describe(args);
        EXPECT_EQ(config.error(), Failure::Overflow) << describe(args);
    }
}

// An empty list, as under argc 0, and a list with only the invocation name both give the defaults.
TEST(Config, OnlyInvocationNameOrNothingGivesDefaults) {
    for (const std::vector<std::string_view>& args :
         {std::vector<std::string_view>{}, std::vector<std::string_view>{"tolvek"}}) {
        const auto config = Config::initFromArgs(args);
        ASSERT_TRUE(config.has_value());
        EXPECT_FALSE(config->help);
        EXPECT_EQ(config->maxLength, 30u);
        EXPECT_EQ(config->minLength, 20u);
    }
    // Argument 0 is never read, even when it looks like an option or a number.
    const std::vector<std::string_view> args = {"-h"};
    EXPECT_FALSE(Config::initFromArgs(args)->help);
    const std::vector<std::string_view> numeric = {"99999999999999999999999"};
    EXPECT_TRUE(Config::initFromArgs(numeric).has_value());
}

TEST(Config, DigitsAndDecimal) {
    EXPECT_FALSE(isAllDigits(""));
    EXPECT_TRUE(isAllDigits("0"));
    EXPECT_TRUE(isAllDigits("0123456789"));
    // "/" and ":" are the ASCII neighbours of '0' and '9', and the non-ASCII digit and the high
    // byte show that only the ten ASCII digits count.
    for (std::string_view text : {" 1", "1 ", "+1", "-1", "1_0", "١", "1\xb9", "a", "/", ":"}) {
        EXPECT_FALSE(isAllDigits(text)) << text;
    }
    EXPECT_EQ(parseDecimal("0").value(), 0u);
    // Leading zeros never count toward overflow, however many there are.
    EXPECT_EQ(parseDecimal("0000000000000000000000000000000000007").value(), 7u);
    EXPECT_EQ(parseDecimal("18446744073709551615").value(), UINT64_MAX);
    EXPECT_EQ(parseDecimal("18446744073709551616").error(), Failure::Overflow);
    // This is UINT64_MAX with a 0 appended: multiplying by ten overflows even though the added
    // digit is zero.
    EXPECT_EQ(parseDecimal("184467440737095516150").error(), Failure::Overflow);
}

}  // namespace
}  // namespace tolvek
