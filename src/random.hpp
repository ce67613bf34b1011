// The run's one random generator and its closed-range draws.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <span>

#include "failure.hpp"

namespace tolvek {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t state) noexcept : state_(state) {}
    std::uint64_t next() noexcept {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

class Xoshiro256pp {
public:
    // State words s0..s3 are SplitMix64's first four outputs from `seed`.
    explicit Xoshiro256pp(std::uint64_t seed) noexcept {
        SplitMix64 mix(seed);
        for (auto& word : s_) word = mix.next();
    }

    std::uint64_t next() noexcept {
        const std::uint64_t result = rotl(s_[0] + s_[3], 23) + s_[0];
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }

    [[nodiscard]] const std::array<std::uint64_t, 4>& state() const noexcept { return s_; }

private:
    static constexpr std::uint64_t rotl(std::uint64_t x, int k) noexcept { return (x << k) | (x >> (64 - k)); }
    std::array<std::uint64_t, 4> s_;
};

// The seed: eight bytes, the first the least significant.
[[nodiscard]] constexpr std::uint64_t seedFromBytes(std::span<const unsigned char, 8> bytes) noexcept {
    std::uint64_t seed = 0;
    for (std::size_t i = 8; i-- > 0;) seed = (seed << 8) | bytes[i];
    return seed;
}

namespace random_detail {
template <class U> struct Wider;
template <> struct Wider<std::uint16_t> { using type = std::uint32_t; };
template <> struct Wider<std::uint64_t> { using type = unsigned __int128; };
}  // namespace random_detail

// A uniform draw from lo..hi inclusive by multiply-and-reject. A fresh value
// is one generator output cut to the draw's width (its low bits).
template <class U>
    requires std::same_as<U, std::uint16_t> || std::same_as<U, std::uint64_t>
[[nodiscard]] U drawRange(Xoshiro256pp& generator, U lo, U hi) noexcept {
    require(lo <= hi, "draw from an empty range");
    using Wide = typename random_detail::Wider<U>::type;
    constexpr int width = std::numeric_limits<U>::digits;
    const auto fresh = [&generator] { return static_cast<U>(generator.next()); };
    const U span = static_cast<U>(hi - lo);
    if (span == std::numeric_limits<U>::max()) return fresh();
    const U s = static_cast<U>(span + 1);
    Wide product = static_cast<Wide>(fresh()) * s;
    U low = static_cast<U>(product);
    if (low < s) {
        // (2^w - s) mod s, in w-bit arithmetic.
        const U threshold = static_cast<U>(static_cast<U>(U{0} - s) % s);
        while (low < threshold) {
            product = static_cast<Wide>(fresh()) * s;
            low = static_cast<U>(product);
        }
    }
    return static_cast<U>(lo + static_cast<U>(product >> width));
}

}  // namespace tolvek
