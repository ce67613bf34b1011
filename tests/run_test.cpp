#include "run.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support.hpp"

namespace tolvek {
namespace {

using testing::runThroughSeam;
using testing::splitLines;

// N = 17; position 1 lies in "ab", 15 (N - 2) is the "j" of "ghij", and
// 2, 5, 7, 11 are separators. "Cd" and the UTF-8 "ét" never change case.
constexpr std::string_view list = "ab|Cd|f|\xc3\xa9t|ghij|";

// The expected lines below were worked out independently of this code from
// the published generator definitions and the pick rule.
TEST(Run, SeedZeroGivesTheExpectedLines) {
    const auto result = runThroughSeam({"30", "0"}, list);
    ASSERT_TRUE(result.outcome.has_value());
    const std::vector<std::string> expected = {
        "f.2261.F",        "\xc3\xa9t.4308.ab", "ghij.1086.F",       "F.3675.ab",          "Cd.1449.Ab",
        "\xc3\xa9t.6307.Cd", "\xc3\xa9t.9669.F",  "Ab.4085.f",         "f.2988.Cd",          "Ghij.4753.ab",
        "f.4521.F",        "Ghij.9184.Cd",      "Cd.9196.Ghij",      "\xc3\xa9t.6789.f",   "ab.7695.Ab",
        "Cd.1511.Cd",      "\xc3\xa9t.4965.\xc3\xa9t", "Ghij.8877.Cd", "ghij.1279.Ghij",     "F.9969.\xc3\xa9t",
        "ghij.5427.Ab",    "Ghij.9630.ghij",    "f.4069.Ghij",       "Ghij.1717.Cd",       "\xc3\xa9t.3969.Ghij",
    };
    EXPECT_EQ(splitLines(result.output), expected);
    EXPECT_EQ(result.seedCalls, 1);
}

TEST(Run, MaximumBelow25GivesThreeDigits) {
    const auto result = runThroughSeam({"24", "0"}, list);
    ASSERT_TRUE(result.outcome.has_value());
    const auto lines = splitLines(result.output);
    ASSERT_EQ(lines.size(), 25u);
    const std::vector<std::string> firstFive = {"f.226.F", "\xc3\xa9t.431.ab", "ghij.109.F", "F.368.ab",
                                                "Cd.145.Ab"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5), firstFive);
    EXPECT_EQ(lines.back(), "ghij.728.\xc3\xa9t");
}

TEST(Run, RejectionsDoNotMoveTheCapitalisation) {
    // Only "ghij" twice fits 11..12 with three digits: 203 attempts for 25 lines.
    const auto result = runThroughSeam({"12", "11"}, list);
    ASSERT_TRUE(result.outcome.has_value());
    const auto lines = splitLines(result.output);
    ASSERT_EQ(lines.size(), 25u);
    const std::vector<std::string> firstFour = {"ghij.612.Ghij", "Ghij.513.ghij", "ghij.447.Ghij", "Ghij.703.ghij"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4), firstFour);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 13u);
        EXPECT_EQ(lines[i][0], i % 2 == 0 ? 'g' : 'G') << i;
        EXPECT_EQ(lines[i][9], i % 2 == 0 ? 'G' : 'g') << i;
    }
}

TEST(Run, SeedBytesAndSeparatorsReachTheLines) {
    const auto result = runThroughSeam({"30", "-", "0", "_"}, list, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(result.outcome.has_value());
    const auto lines = splitLines(result.output);
    ASSERT_EQ(lines.size(), 25u);
    const std::vector<std::string> firstThree = {"ghij-2382_\xc3\xa9t", "Ab-6960_\xc3\xa9t",
                                                 "\xc3\xa9t-8996_\xc3\xa9t"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), firstThree);
}

TEST(Run, RareLinesStopAtTheAttemptLimit) {
    // Only "f" twice fits exactly 5: about 1.8% of 998 attempts.
    const auto result = runThroughSeam({"5", "5"}, list);
    ASSERT_TRUE(result.outcome.has_value());
    const auto lines = splitLines(result.output);
    ASSERT_EQ(lines.size(), 17u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].size(), 7u);
        EXPECT_EQ(lines[i].substr(0, 2), i % 2 == 0 ? "f." : "F.");
    }
}

TEST(Run, TheAttemptLimitIs998) {
    // With this seed the 998th and the 999th attempt are both accepted, the
    // 997th too: 16 lines mean exactly 998 attempts were made.
    const auto result = runThroughSeam({"5", "5"}, list, {0x42, 0x08, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(result.outcome.has_value());
    EXPECT_EQ(splitLines(result.output).size(), 16u);
}

// Only a first byte from ASCII a to z is raised; the bytes just outside that
// range, upper case and the lead byte of a UTF-8 letter stay as they are.
TEST(Run, OnlyAsciiLowerCaseFirstBytesAreRaised) {
    struct Row {
        std::string entry;
        std::string raised;
    };
    const std::vector<Row> rows = {
        {"aa", "Aa"}, {"zz", "Zz"}, {"``", "``"}, {"{{", "{{"}, {"AA", "AA"}, {"ZZ", "ZZ"},
        {"\xc3\xa9", "\xc3\xa9"}, {"0a", "0a"},
    };
    for (const Row& row : rows) {
        // A list of one entry: every line is that entry twice, the second
        // word raised on the first line, the first word on the second.
        const auto result = runThroughSeam({"30", "0"}, row.entry + "|");
        ASSERT_TRUE(result.outcome.has_value()) << row.entry;
        const auto lines = splitLines(result.output);
        ASSERT_GE(lines.size(), 2u) << row.entry;
        EXPECT_EQ(lines[0].substr(0, row.entry.size() + 1), row.entry + ".") << row.entry;
        EXPECT_EQ(lines[0].substr(lines[0].size() - row.raised.size() - 1), "." + row.raised) << row.entry;
        EXPECT_EQ(lines[1].substr(0, row.raised.size() + 1), row.raised + ".") << row.entry;
    }
}

TEST(Run, NothingAcceptedWritesNothingAndSucceeds) {
    for (const auto& args : {std::vector<std::string>{"4", "4"}, std::vector<std::string>{"3", "1"}}) {
        const auto result = runThroughSeam(args, list);
        ASSERT_TRUE(result.outcome.has_value());
        EXPECT_TRUE(result.output.empty());
        EXPECT_EQ(result.acquisitions, 2u) << "argument copy and working copy only";
        EXPECT_EQ(result.liveBlocks, 0u);
    }
}

TEST(Run, ReleasesNewestFirstWithExactLengths) {
    const auto result = runThroughSeam({"30", "0"}, list);
    ASSERT_TRUE(result.outcome.has_value());
    EXPECT_EQ(result.acquisitions, 27u) << "argument copy, working copy, 25 appends";
    EXPECT_EQ(result.liveBlocks, 0u);
    EXPECT_EQ(result.badReleases, 0u);
    const auto& released = result.releasedLengths;
    ASSERT_GE(released.size(), 3u);
    EXPECT_EQ(released[released.size() - 3], result.output.size());
    EXPECT_EQ(released[released.size() - 2], list.size());
    const std::size_t argumentBytes = 3 * sizeof(std::string_view) + std::string_view("tolvek" "30" "0").size();
    EXPECT_EQ(released.back(), argumentBytes);
}

TEST(Run, EveryFailedAcquisitionEndsInOutOfMemory) {
    const auto whole = runThroughSeam({"30", "0"}, list);
    ASSERT_TRUE(whole.outcome.has_value());
    for (std::size_t failAt = 1; failAt <= whole.acquisitions; ++failAt) {
        const auto result = runThroughSeam({"30", "0"}, list, {}, failAt);
        ASSERT_FALSE(result.outcome.has_value()) << failAt;
        EXPECT_EQ(result.outcome.error(), Failure::OutOfMemory) << failAt;
        EXPECT_EQ(result.liveBlocks, 0u) << failAt;
        EXPECT_EQ(result.badReleases, 0u) << failAt;
        EXPECT_TRUE(result.output.empty()) << failAt;
        EXPECT_EQ(result.acquisitions, failAt) << "nothing is tried after the failure";
    }
}

TEST(Run, WorkingCopyFailureComesBeforeHelpAndOverflow) {
    for (const auto& args : {std::vector<std::string>{"-h"}, std::vector<std::string>{"18446744073709551616"}}) {
        const auto result = runThroughSeam(args, list, {}, /*failAt=*/2);
        ASSERT_FALSE(result.outcome.has_value());
        EXPECT_EQ(result.outcome.error(), Failure::OutOfMemory);
        EXPECT_TRUE(result.errorOutput.empty()) << "no usage text";
    }
}

// Every operation a failure passes on the way out of the run adds its place,
// named by its qualified name alone. One row for each block the run takes
// first: the argument copy, the working copy, the first line's append.
TEST(Run, FailureTraceHasEveryPlaceItPassed) {
    struct Row {
        std::size_t failAt;
        std::vector<std::string> places;  // file and function of each place
    };
    const std::vector<Row> rows = {
        {1, {"allocator.cpp in tolvek::acquireBlock", "run.cpp in tolvek::copyArguments", "run.cpp in tolvek::run"}},
        {2, {"allocator.cpp in tolvek::acquireBlock", "allocator.hpp in tolvek::allocPrint",
             "wordlist.cpp in tolvek::makeWorkingCopy", "run.cpp in tolvek::run"}},
        {3, {"allocator.cpp in tolvek::acquireBlock", "allocator.hpp in tolvek::allocPrint",
             "output_text.cpp in tolvek::OutputText::appendLine", "attempt.cpp in tolvek::attempt",
             "run.cpp in tolvek::run"}},
    };
    for (const Row& row : rows) {
        Trace trace;
        {
            const TraceBinding binding(trace);
            const auto result = runThroughSeam({"30", "0"}, list, {}, row.failAt);
            ASSERT_FALSE(result.outcome.has_value()) << row.failAt;
        }
        const testing::CapturedStderr captured;
        writeTrace(trace);
        const auto lines = splitLines(captured.contents());
        ASSERT_EQ(lines.size(), row.places.size()) << captured.contents();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t in = row.places[i].find(" in ");
            EXPECT_TRUE(testing::isTracePlace(lines[i], "src/" + row.places[i].substr(0, in),
                                              row.places[i].substr(in + 4)))
                << lines[i];
        }
    }
}

// No system randomness is a failure of its own at the seeding: nothing is
// generated or written, and both copies go back.
TEST(Run, NoRandomnessIsUnexpectedAtTheSeeding) {
    testing::ArgumentVector argv({"30", "0"});
    testing::CountingAllocator counting;
    testing::FixedSeed seed;
    seed.refusing = true;
    testing::TempFile out;
    Trace trace;
    {
        const TraceBinding binding(trace);
        const auto outcome =
            run({.arguments = argv.argv(), .allocator = counting, .wordList = list, .seed = seed, .outputFd = out.fd()});
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), Failure::Unexpected);
    }
    EXPECT_EQ(seed.calls, 1);
    EXPECT_EQ(out.contents(), "");
    EXPECT_EQ(counting.acquisitions(), 2u) << "argument copy and working copy only";
    EXPECT_EQ(counting.liveBlocks(), 0u);
    ASSERT_EQ(trace.count, 1u);
    EXPECT_EQ(qualifiedName(trace.places[0].function_name()), "tolvek::run");
}

TEST(Run, HelpPathDrawsNothingAndWritesNoOutput) {
    const auto result = runThroughSeam({"-h", "40", "x"}, list);
    ASSERT_TRUE(result.outcome.has_value());
    EXPECT_EQ(result.seedCalls, 0);
    EXPECT_TRUE(result.output.empty());
    EXPECT_NE(result.errorOutput.find("tolvek [NUMBER_1 [NUMBER_2]]"), std::string::npos);
    EXPECT_NE(result.errorOutput.find("(default = 30)"), std::string::npos) << "fixed text, not the arguments";
    EXPECT_EQ(result.acquisitions, 2u) << "argument copy and working copy";
    EXPECT_EQ(result.liveBlocks, 0u);
}

TEST(Run, OverflowAfterHelpPrintsNoUsage) {
    const auto result = runThroughSeam({"-h", "18446744073709551616"}, list);
    ASSERT_FALSE(result.outcome.has_value());
    EXPECT_EQ(result.outcome.error(), Failure::Overflow);
    EXPECT_TRUE(result.errorOutput.empty());
    EXPECT_EQ(result.seedCalls, 0);
    EXPECT_EQ(result.liveBlocks, 0u);
}

TEST(Run, WriteErrorsHaveTheirNames) {
    // A descriptor that is not open.
    testing::ArgumentVector argv({"30", "0"});
    testing::CountingAllocator counting;
    testing::FixedSeed seed;
    const auto closed = run({.arguments = argv.argv(), .allocator = counting, .wordList = list, .seed = seed,
                             .outputFd = 1000});
    ASSERT_FALSE(closed.has_value());
    EXPECT_EQ(closed.error(), Failure::NotOpenForWriting);
    EXPECT_EQ(counting.liveBlocks(), 0u);
}

TEST(Run, NumberRangeFollowsTheMaximum) {
    EXPECT_EQ(numberRangeFor(24).lowest, 101);
    EXPECT_EQ(numberRangeFor(24).highest, 999);
    EXPECT_EQ(numberRangeFor(24).digits, 3u);
    EXPECT_EQ(numberRangeFor(25).lowest, 1001);
    EXPECT_EQ(numberRangeFor(25).highest, 9999);
    EXPECT_EQ(numberRangeFor(25).digits, 4u);
    EXPECT_EQ(numberRangeFor(0).digits, 3u);
    EXPECT_EQ(numberRangeFor(UINT64_MAX).digits, 4u);
}

}  // namespace
}  // namespace tolvek
