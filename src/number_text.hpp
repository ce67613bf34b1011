// The decimal text of an unsigned number, written into the caller's buffer.
#pragma once

#include <concepts>
#include <limits>
#include <span>
#include <string_view>

#include "failure.hpp"

namespace tolvek {

// Longest decimal text of a value of type U.
template <std::unsigned_integral U>
inline constexpr std::size_t maxDecimalDigits = std::numeric_limits<U>::digits10 + 1;

// Writes the digits of `value` (no sign, no leading zeros) at the front of
// `buffer` and gives a view of them; NoSpaceLeft when the buffer is too short.
template <std::unsigned_integral U>
[[nodiscard]] Result<std::string_view> uintToSlice(std::span<char> buffer, U value) noexcept {
    std::size_t digits = 1;
    for (U rest = value; rest >= 10; rest = static_cast<U>(rest / 10)) ++digits;
    if (digits > buffer.size()) return fail(Failure::NoSpaceLeft);
    for (std::size_t at = digits; at-- > 0;) {
        buffer[at] = static_cast<char>('0' + value % 10);
        value = static_cast<U>(value / 10);
    }
    return std::string_view(buffer.data(), digits);
}

}  // namespace tolvek
