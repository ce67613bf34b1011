// The generation run: it owns every resource of a run and drives its road.
#pragma once

#include <span>
#include <string_view>

#include "allocator.hpp"
#include "attempt.hpp"
#include "failure.hpp"

namespace tolvek {

inline constexpr std::uint64_t lineLimit = 25;
inline constexpr std::uint64_t attemptLimit = 998;

// Where a run's seed bytes come from; false when no randomness can be had.
class SeedSource {
public:
    [[nodiscard]] virtual bool fill(std::span<unsigned char, 8> bytes) noexcept = 0;

protected:
    SeedSource() = default;
    ~SeedSource() = default;
    SeedSource(const SeedSource&) = default;
    SeedSource& operator=(const SeedSource&) = default;
};

// What a run takes from outside. The process gives the real ones; tests give
// their own seed bytes, output descriptor, allocator and list.
struct RunEnv {
    std::span<char* const> arguments;
    Allocator& allocator;
    std::string_view wordList;
    SeedSource& seed;
    int outputFd;
};

[[nodiscard]] NumberRange numberRangeFor(std::uint64_t maxLength) noexcept;

[[nodiscard]] Result<void> run(const RunEnv& env) noexcept;

// The generator's main: a run over the process's own arguments, list,
// randomness and standard output, recording a failure's path in `trace`.
[[nodiscard]] Result<void> main(Trace& trace) noexcept;

}  // namespace tolvek
