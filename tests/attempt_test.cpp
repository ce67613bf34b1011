/*
 * Checks how an attempt picks word-list entries and what it consumes. entryAt maps a byte position
 * to the entry holding it, or, on a separator, to the entry after it. attempt draws a number and
 * two positions from the generator in a fixed order and copies the chosen entries into the state's
 * word buffers. It can reject the result without touching the output. Death tests check that lists
 * or entries outside the expected form end the program with a panic message.
 */
#include "attempt.hpp"
#include "wordlist.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tolvek {
namespace {

// Byte positions: a0 b1 |2 C3 d4 |5 f6 |7 é8-9 t10 |11 g12 h13 i14 j15 |16
// ("é" is two bytes).
constexpr std::string_view list = "ab|Cd|f|\xc3\xa9t|ghij|";

// A position on a separator picks the entry that follows it, as 2, 5, 7 and 11 show, and a
// position inside a multi-byte character, such as 8, still picks its entry; span.end always lands
// on the closing separator.
TEST(PickRule, PositionInsideOrOnSeparator) {
    struct Row {
        std::size_t position;
        std::string_view entry;
    };
    const std::vector<Row> rows = {
        {0, "ab"},  {1, "ab"},        {2, "Cd"},        {3, "Cd"},   {4, "Cd"},   {5, "f"},
        {6, "f"},   {7, "\xc3\xa9t"}, {8, "\xc3\xa9t"}, {10, "\xc3\xa9t"}, {11, "ghij"},
        {12, "ghij"}, {15, "ghij"},
    };
    for (const Row& row : rows) {
        const EntrySpan span = entryAt(list, row.position);
        EXPECT_EQ(list.substr(span.start, span.end - span.start), row.entry) << "position " << row.position;
        EXPECT_EQ(list[span.end], '|');
    }
}

TEST(Attempt, ThreeDrawsNumberThenWords) {
    // Maximum 0 rejects everything, so only the draws are seen.
    const AttemptSetup setup{.words = list,
                             .range = {.lowest = 1001, .highest = 9999, .digits = 4},
                             .maxLength = 0,
                             .minLength = 0,
                             .separator1 = '.',
                             .separator2 = '.'};
    AttemptState state{.generator = Xoshiro256pp(99)};
    // A second generator with the same seed replays the draws attempt is expected to make, in the
    // same order and with the same types and bounds.
    Xoshiro256pp reference(99);
    (void)drawRange<std::uint16_t>(reference, 1001, 9999);
    // Positions are drawn from 1 to size - 2, which is 1 to 15 for this 17-byte list, so neither
    // the first byte nor the final separator is ever drawn.
    const std::uint64_t p1 = drawRange<std::uint64_t>(reference, 1, list.size() - 2);
    const std::uint64_t p2 = drawRange<std::uint64_t>(reference, 1, list.size() - 2);

    // An allocator that never hands out memory shows that a rejected attempt needs none.
    struct NoBlocks final : Allocator {
        std::byte* acquire(std::size_t) noexcept override { return nullptr; }
        void release(std::byte*, std::size_t) noexcept override {}
    } none;
    OutputText output = OutputText::empty(none);
    ASSERT_EQ(attempt(setup, state, output).value(), Outcome::rejected);
    // Equal generator states prove the attempt made exactly the three draws and no more.
    EXPECT_EQ(state.generator.state(), reference.state());
    // The word buffers are read up to their terminating NUL, so each must hold the chosen entry
    // and nothing after it.
    const auto copied = [](const WordBuffer& buffer) { return std::string(buffer.data()); };
    const EntrySpan first = entryAt(list, p1);
    const EntrySpan second = entryAt(list, p2);
    EXPECT_EQ(copied(state.word1), list.substr(first.start, first.end - first.start));
    EXPECT_EQ(copied(state.word2), list.substr(second.start, second.end - second.start));
    EXPECT_FALSE(state.capitaliseWord1) << "a rejection leaves the toggle";
    EXPECT_TRUE(output.text().empty());
}

}  // namespace
}  // namespace tolvek

namespace tolvek {
namespace {

// "|ab|" opens with an empty entry and "ab|cd" lacks the closing separator; makeWorkingCopy must
// panic with the message for each of the three lists rather than return.
TEST(BrokenInvariantDeathTest, ListsOutsideTheFormStopTheProgram) {
    for (const std::string_view bad : {std::string_view("a|"), std::string_view("|ab|"), std::string_view("ab|cd")}) {
        EXPECT_DEATH((void)makeWorkingCopy(gpa, bad), "panic: word list is not in its form") << bad;
    }
}

TEST(BrokenInvariantDeathTest, EntryLongerThanAWordBufferStopsTheProgram) {
    // Position 1 is the separator after "a", and every position from 2 to size - 2 lies inside the
    // long entry, so every drawn position picks the entry one byte longer than a word buffer; the
    // loop of 100 attempts only adds margin.
    const std::string longEntry = "a|" + std::string(wordBufferSize, 'x') + "|";
    const AttemptSetup setup{.words = longEntry,
                             .range = {.lowest = 101, .highest = 999, .digits = 3},
                             .maxLength = 30,
                             .minLength = 0,
                             .separator1 = '.',
                             .separator2 = '.'};
    OutputText output = OutputText::empty(gpa);
    EXPECT_DEATH(
        {
            AttemptState state{.generator = Xoshiro256pp(1)};
            for (int i = 0; i < 100; ++i) (void)attempt(setup, state, output);
        },
        "panic: word list entry longer than a word buffer");
}

}  // namespace
}  // namespace tolvek
