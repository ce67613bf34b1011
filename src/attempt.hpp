// One passphrase attempt: a number, two words, the length test, and on
// acceptance the capitalised line appended to the output text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "failure.hpp"
#include "output_text.hpp"
#include "random.hpp"

namespace tolvek {

struct NumberRange {
    std::uint16_t lowest;
    std::uint16_t highest;
    std::uint64_t digits;
};

// What stays the same for every attempt of a run.
struct AttemptSetup {
    std::string_view words;  // the working copy: entries each followed by '|'
    NumberRange range;
    std::uint64_t maxLength;
    std::uint64_t minLength;
    char separator1;
    char separator2;
};

// Room for an entry of up to 998 bytes and the zero byte behind it.
inline constexpr std::size_t wordBufferSize = 999;
using WordBuffer = std::array<char, wordBufferSize>;

// What the attempts of a run share and change.
struct AttemptState {
    Xoshiro256pp generator;
    WordBuffer word1{};
    WordBuffer word2{};
    bool capitaliseWord1 = false;  // the toggle: off capitalises word 2 next
};

enum class Outcome : std::uint8_t { accepted, rejected };

[[nodiscard]] Result<Outcome> attempt(const AttemptSetup& setup, AttemptState& state, OutputText& output) noexcept;

// The entry that position `p` picks: the one it lies in, or the one after
// the '|' it lies on. `end` is the position of the entry's closing '|'.
struct EntrySpan {
    std::size_t start;
    std::size_t end;
};
[[nodiscard]] EntrySpan entryAt(std::string_view words, std::size_t p) noexcept;

}  // namespace tolvek
