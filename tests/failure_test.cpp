#include "failure.hpp"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support.hpp"

namespace tolvek {
namespace {

TEST(Failure, NamesAreExact) {
    const std::vector<std::pair<Failure, std::string_view>> names = {
        {Failure::OutOfMemory, "OutOfMemory"},
        {Failure::Overflow, "Overflow"},
        {Failure::AccessDenied, "AccessDenied"},
        {Failure::BrokenPipe, "BrokenPipe"},
        {Failure::ConnectionResetByPeer, "ConnectionResetByPeer"},
        {Failure::DeviceBusy, "DeviceBusy"},
        {Failure::DiskQuota, "DiskQuota"},
        {Failure::FileTooBig, "FileTooBig"},
        {Failure::InputOutput, "InputOutput"},
        {Failure::InvalidArgument, "InvalidArgument"},
        {Failure::MessageTooBig, "MessageTooBig"},
        {Failure::NoDevice, "NoDevice"},
        {Failure::NoSpaceLeft, "NoSpaceLeft"},
        {Failure::NotOpenForWriting, "NotOpenForWriting"},
        {Failure::ProcessNotFound, "ProcessNotFound"},
        {Failure::WouldBlock, "WouldBlock"},
        {Failure::Unexpected, "Unexpected"},
    };
    for (const auto& [failure, name] : names) EXPECT_EQ(failureName(failure), name);
}

Result<int> arise() { return fail(Failure::NoSpaceLeft); }
Result<int> passOn() {
    const int value = TRY(arise());
    return value + 1;
}
Result<void> passOnAgain() {
    TRY(passOn());
    return {};
}

TEST(Failure, TryPassesTheFailureUpUnchangedAndRecordsEachPlace) {
    Trace trace;
    {
        const TraceBinding binding(trace);
        const auto outcome = passOnAgain();
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), Failure::NoSpaceLeft);
    }
    ASSERT_EQ(trace.count, 3u);
    EXPECT_NE(std::string(trace.places[0].function_name()).find("arise"), std::string::npos);
    EXPECT_NE(std::string(trace.places[1].function_name()).find("passOn"), std::string::npos);
    EXPECT_NE(std::string(trace.places[2].function_name()).find("passOnAgain"), std::string::npos);

    // Without a binding nothing is recorded anywhere.
    (void)passOnAgain();
    EXPECT_EQ(trace.count, 3u);
}

TEST(Failure, ReportIsOneLineFromFixedStorage) {
    const testing::CapturedStderr captured;
    writeFailureReport(Failure::ConnectionResetByPeer);
    EXPECT_EQ(captured.contents(), "error: ConnectionResetByPeer\n");
}

TEST(Failure, TraceKeepsTheFirstThirtyTwoPlacesAndCountsTheRest) {
    // Four distinct places, ten times each: the first 32 passed are ten of
    // the first three and two of the last, in that order.
    const std::array<std::source_location, 4> distinct = {
        std::source_location::current(),
        std::source_location::current(),
        std::source_location::current(),
        std::source_location::current(),
    };
    Trace trace;
    for (const auto& place : distinct) {
        for (int i = 0; i < 10; ++i) trace.record(place);
    }
    EXPECT_EQ(trace.count, 40u);
    const testing::CapturedStderr captured;
    writeTrace(trace);
    const auto lines = testing::splitLines(captured.contents());
    ASSERT_EQ(lines.size(), 33u);
    for (std::size_t i = 0; i < 32; ++i) {
        const std::string expected = "  at tests/failure_test.cpp:" + std::to_string(distinct[i / 10].line()) + " ";
        EXPECT_EQ(lines[i].rfind(expected, 0), 0u) << "line " << i << ": " << lines[i];
    }
    EXPECT_EQ(lines.back(), "  (8 more places not shown)");
}

TEST(Failure, EmptyTraceSaysSo) {
    const testing::CapturedStderr captured;
    writeTrace(Trace{});
    EXPECT_EQ(captured.contents(), "trace: no place was recorded\n");
}

}  // namespace
}  // namespace tolvek
