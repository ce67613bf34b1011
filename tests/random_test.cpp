/*
 * Tests SplitMix64, Xoshiro256pp, seedFromBytes and drawRange. Seeding Xoshiro256pp with a value
 * sets its state to the first four SplitMix64 outputs from that value, so both generators are
 * checked against one fixed sequence. drawRange returns a value in a closed range and may reject
 * generator outputs. Comparing the state after the draws pins down how many outputs each case
 * consumed, as well as the values drawn.
 */
#include "random.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace tolvek {
namespace {

TEST(Random, PublishedVectorsFromSeedZero) {
    SplitMix64 mix(0);
    EXPECT_EQ(mix.next(), 0xe220a8397b1dcdafu);
    EXPECT_EQ(mix.next(), 0x6e789e6aa1b965f4u);
    EXPECT_EQ(mix.next(), 0x06c45d188009454fu);
    EXPECT_EQ(mix.next(), 0xf88bb8a8724c81ecu);

    Xoshiro256pp generator(0);
    const std::array<std::uint64_t, 4> expectedState = {0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4, 0x06c45d188009454f,
                                                        0xf88bb8a8724c81ec};
    EXPECT_EQ(generator.state(), expectedState);
    EXPECT_EQ(generator.next(), 0x53175d61490b23dfu);
    EXPECT_EQ(generator.next(), 0x61da6f3dc380d507u);
    EXPECT_EQ(generator.next(), 0x5c0fdf91ec9a7bfcu);
}

// The first byte becomes the least significant byte of the seed.
TEST(Random, SeedBytesAreLittleEndian) {
    const std::array<unsigned char, 8> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(seedFromBytes(bytes), 0x0807060504030201u);
}

// One range: lo and hi are inclusive bounds, followed by the eight expected draws and the
// generator state after them.
template <class U>
struct DrawCase {
    U lo, hi;
    std::array<U, 8> draws;
    std::array<std::uint64_t, 4> stateAfter;
};

template <class U>
void expectDraws(const std::vector<DrawCase<U>>& cases) {
    for (const auto& c : cases) {
        // Each case restarts from seed 0, so every range is fed the same output sequence.
        Xoshiro256pp generator(0);
        for (const U expected : c.draws) EXPECT_EQ(drawRange<U>(generator, c.lo, c.hi), expected);
        EXPECT_EQ(generator.state(), c.stateAfter) << c.lo << ".." << c.hi;
    }
}

// Expected draws worked out independently of this code, from seed 0; the
// state afterwards shows how many outputs the rejections consumed.
TEST(Random, DrawsMatchReferenceIncludingRejections) {
    // The 1001..9999 case here and the 1..15 case below end in the same state, so they consumed
    // the same number of outputs. The other cases end elsewhere.
    expectDraws<std::uint16_t>({
        {1001, 9999, {2261, 8489, 5359, 4308, 4337, 5978, 1086, 8078},
         {0xec14a5d77eb69c3b, 0xc3ba16e5835cc523, 0x8d8f86f8b5ad53c7, 0xba94e2e7533ef50e}},
        {0, 39999, {5604, 33285, 19372, 379, 31460, 37655, 11888, 23969},
         {0xe04ff6370c806728, 0xb8ab6e7e65eaf61a, 0x40f3606b104e9f2f, 0x737db22a27a1a692}},
    });
    expectDraws<std::uint64_t>({
        {1, 15, {5, 6, 6, 1, 8, 1, 13, 13},
         {0xec14a5d77eb69c3b, 0xc3ba16e5835cc523, 0x8d8f86f8b5ad53c7, 0xba94e2e7533ef50e}},
        {5, (std::uint64_t{1} << 63) + 12345,
         {0x30ed379ee1c07cf5, 0x02a1e1bbabf847cf, 0x6c39a1f323260d73, 0x25bed05011c506bb, 0x284242190360dbe2,
          0x0d572aa1a1cb0b6b, 0x0c0209cf887d781a, 0x086bc873dc560bad},
         {0xadeaf802fe11d895, 0x96c4cb50b33aa5a1, 0xa5ab18f645931a48, 0x5791cd6e26562129}},
    });
}

TEST(Random, FullRangeTakesOneOutput) {
    Xoshiro256pp generator(42);
    Xoshiro256pp reference(42);
    // The range 0..UINT64_MAX covers every output, so the draw is the raw output and advances the
    // state by exactly one step.
    EXPECT_EQ(drawRange<std::uint64_t>(generator, 0, UINT64_MAX), reference.next());
    EXPECT_EQ(generator.state(), reference.state());
    // The full uint16_t range gives the low 16 bits of a single output.
    EXPECT_EQ(drawRange<std::uint16_t>(generator, 0, UINT16_MAX), static_cast<std::uint16_t>(reference.next()));
    EXPECT_EQ(generator.state(), reference.state());
}

TEST(Random, DrawsStayInClosedRange) {
    Xoshiro256pp generator(7);
    for (int i = 0; i < 20000; ++i) {
        const auto small = drawRange<std::uint16_t>(generator, 101, 999);
        ASSERT_GE(small, 101);
        ASSERT_LE(small, 999);
        const auto position = drawRange<std::uint64_t>(generator, 1, 15);
        ASSERT_GE(position, 1u);
        ASSERT_LE(position, 15u);
    }
    // A range of one value returns that value at both widths.
    EXPECT_EQ(drawRange<std::uint16_t>(generator, 77, 77), 77);
    EXPECT_EQ(drawRange<std::uint64_t>(generator, UINT64_MAX, UINT64_MAX), UINT64_MAX);
}

TEST(Random, SmallRangeIsUniform) {
    // 70000 draws over 7 values give 10000 expected per value.
    constexpr int draws = 70000;
    constexpr int values = 7;
    std::array<int, values> counts16{};
    std::array<int, values> counts64{};
    Xoshiro256pp generator(123);
    for (int i = 0; i < draws; ++i) {
        ++counts16[drawRange<std::uint16_t>(generator, 0, values - 1)];
        ++counts64[drawRange<std::uint64_t>(generator, 0, values - 1)];
    }
    // Chi-square with 6 degrees of freedom; 22.46 is its 0.1% point.
    const auto chiSquare = [](const std::array<int, values>& counts) {
        const double expected = double(draws) / values;
        double sum = 0;
        // The sum of (observed - expected)^2 / expected over the seven counts.
        for (const int c : counts) sum += (c - expected) * (c - expected) / expected;
        return sum;
    };
    EXPECT_LT(chiSquare(counts16), 22.46);
    EXPECT_LT(chiSquare(counts64), 22.46);
}

}  // namespace
}  // namespace tolvek
