// The settings of one run, read from the first four arguments.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "failure.hpp"

namespace tolvek {

struct Config {
    bool help = false;
    std::uint64_t maxLength = 30;
    std::uint64_t minLength = 20;
    char separator1 = '.';
    char separator2 = '.';

    // Argument 0 and arguments after the fourth are never looked at. The only
    // failure is Overflow, for an all-digit argument above 2^64 - 1.
    [[nodiscard]] static Result<Config> initFromArgs(std::span<const std::string_view> args) noexcept;
};

[[nodiscard]] bool isAllDigits(std::string_view text) noexcept;

// Base 10, leading zeros allowed; only for texts where isAllDigits holds.
[[nodiscard]] Result<std::uint64_t> parseDecimal(std::string_view digits) noexcept;

}  // namespace tolvek
