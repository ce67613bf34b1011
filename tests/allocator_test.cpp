/*
 * Checks the allocator through its free functions: blocks of a spread of lengths must come back
 * with exactly the requested size, be writable end to end, and, from largeBlock up, start on a
 * largeBlock boundary. Lengths whose size arithmetic cannot fit must fail as OutOfMemory, and
 * allocPrint must join mixed string and character parts in order.
 */
#include "allocator.hpp"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace tolvek {
namespace {

TEST(GeneralPurposeAllocator, SmallAndLargeBlocksAreUsableAndReleased) {
    // Lengths span one byte, 4096, both sides of largeBlock and an odd length of about 11 million
    // bytes, so size() must report the requested length rather than a rounded one.
    for (const std::size_t length : {std::size_t{1}, std::size_t{4096}, GeneralPurposeAllocator::largeBlock - 1,
                                     GeneralPurposeAllocator::largeBlock, std::size_t{11'292'649}}) {
        auto block = acquireBlock(gpa, length);
        ASSERT_TRUE(block.has_value()) << length;
        ASSERT_EQ(block->size(), length);
        // 0x5a is the ASCII code of 'Z', so reading the last character back through text() shows
        // the whole length is writable and visible through both views.
        std::memset(block->bytes().data(), 0x5a, length);
        EXPECT_EQ(block->text().back(), 'Z');
        if (length >= GeneralPurposeAllocator::largeBlock) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block->bytes().data()) % GeneralPurposeAllocator::largeBlock,
                      0u)
                << "large blocks are huge-page aligned";
        }
    }
}

// Lengths whose rounding to whole huge pages, or whose alignment slack,
// would not fit in a size are no mapping either, not a broken invariant.
TEST(GeneralPurposeAllocator, ImpossibleBlockIsOutOfMemory) {
    for (const std::size_t length : {SIZE_MAX / 4, SIZE_MAX - GeneralPurposeAllocator::largeBlock, SIZE_MAX}) {
        const auto block = acquireBlock(gpa, length);
        ASSERT_FALSE(block.has_value()) << length;
        EXPECT_EQ(block.error(), Failure::OutOfMemory) << length;
    }
}

TEST(FormattedAllocation, CountsThenPrintsTheSameParts) {
    // The empty view must add nothing and the character one byte, so the result is exactly the
    // five bytes "ab|cd".
    const auto block = allocPrint(gpa, std::string_view("ab"), '|', std::string_view(""), std::string_view("cd"));
    ASSERT_TRUE(block.has_value());
    EXPECT_EQ(block->text(), "ab|cd");
}

}  // namespace
}  // namespace tolvek
