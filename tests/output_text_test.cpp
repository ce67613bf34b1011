/*
 * Tests OutputText, a growing text whose appendLine writes a word, a separator, a number, a
 * separator, a word and a newline. A CountingAllocator records every acquisition and release with
 * its length. The tests show that each append takes one block sized exactly for the whole new text
 * and releases the old one, that an empty text holds no block, and that a failed acquisition
 * leaves the old text in place.
 */
#include "output_text.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace tolvek {
namespace {

using testing::CountingAllocator;

TEST(OutputText, EmptyTextTakesNoBlock) {
    CountingAllocator counting;
    {
        const OutputText output = OutputText::empty(counting);
        EXPECT_TRUE(output.text().empty());
    }
    EXPECT_EQ(counting.acquisitions(), 0u);
    EXPECT_TRUE(counting.releasedLengths().empty());

    // Printing two empty parts gives an empty result without taking a block.
    const auto nothing = allocPrint(counting, std::string_view{}, std::string_view{});
    ASSERT_TRUE(nothing.has_value());
    EXPECT_EQ(nothing->size(), 0u);
    EXPECT_EQ(counting.acquisitions(), 0u);
}

TEST(OutputText, EachAppendTakesOneExactBlockAndReleasesTheOld) {
    CountingAllocator counting;
    OutputText output = OutputText::empty(counting);
    ASSERT_TRUE(output.appendLine("abilitate", '.', "1001", '.', "Abandoneze").has_value());
    EXPECT_EQ(output.text(), "abilitate.1001.Abandoneze\n");
    // 9 + 1 + 4 + 1 + 10 + 1 = 26 bytes.
    EXPECT_EQ(output.text().size(), 26u);
    ASSERT_TRUE(output.appendLine("x", '-', "101", '_', "y").has_value());
    EXPECT_EQ(output.text(), "abilitate.1001.Abandoneze\nx-101_y\n");

    // Two appends take two blocks. The 26-byte block is released when the second replaces it,
    // leaving one live block.
    EXPECT_EQ(counting.acquisitions(), 2u);
    EXPECT_EQ(counting.liveBlocks(), 1u);
    ASSERT_EQ(counting.releasedLengths().size(), 1u);
    EXPECT_EQ(counting.releasedLengths()[0], 26u);
    EXPECT_EQ(counting.badReleases(), 0u);
}

TEST(OutputText, SeparatorsAreSingleBytesAsGiven) {
    CountingAllocator counting;
    OutputText output = OutputText::empty(counting);
    // Bytes with the high bit set are copied as they are, with no encoding applied.
    for (const char separator : {' ', '|', '\xff', '\x80'}) {
        ASSERT_TRUE(output.appendLine("w\xc3\xa9", separator, "999", separator, "v").has_value());
    }
    // The literal is split before "999" so that the hex escapes do not take in the following
    // digits.
    EXPECT_EQ(output.text(), std::string("w\xc3\xa9 999 v\nw\xc3\xa9|999|v\nw\xc3\xa9\xff" "999\xffv\n"
                                         "w\xc3\xa9\x80" "999\x80v\n"));
}

TEST(OutputText, FailedAppendLeavesTextUntouched) {
    // The second acquisition fails, so the first append succeeds and the second does not.
    CountingAllocator counting(/*failAt=*/2);
    OutputText output = OutputText::empty(counting);
    ASSERT_TRUE(output.appendLine("ab", '.', "1234", '.', "Cd").has_value());
    const std::string_view before = output.text();
    const auto failed = output.appendLine("ef", '.', "5678", '.', "Gh");
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), Failure::OutOfMemory);
    // The same data pointer shows that the old block was kept, not copied or released.
    EXPECT_EQ(output.text().data(), before.data());
    EXPECT_EQ(output.text(), "ab.1234.Cd\n");
    EXPECT_EQ(counting.liveBlocks(), 1u);
}

}  // namespace
}  // namespace tolvek
