/*
 * Tests the failure machinery: the printed name of each Failure value, how TRY forwards an error
 * out of nested Result-returning functions, and the stderr text that writeFailureReport and
 * writeTrace produce. A Trace collects places only while a TraceBinding for it is alive. In these
 * tests, fail records the place it is called from and each TRY adds its caller. The trace writer
 * keeps the first 32 places, sums up the rest in one count line, and names each function by its
 * qualified name alone.
 */
#include "failure.hpp"

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support.hpp"

namespace tolvek {
namespace {

// Each enumerator is paired with its exact text, so renaming a value or changing its string in
// failureName breaks this table.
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

// Three functions chained by TRY: arise always fails, so the addition in passOn never runs, and
// the failure must come out of passOnAgain unchanged.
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
        // The binding is scoped so that it ends before the second, unbound call further down.
        const TraceBinding binding(trace);
        const auto outcome = passOnAgain();
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error(), Failure::NoSpaceLeft);
    }
    ASSERT_EQ(trace.count, 3u);
    // A substring match is used because function_name spells the full signature differently from
    // compiler to compiler.
    EXPECT_NE(std::string(trace.places[0].function_name()).find("arise"), std::string::npos);
    EXPECT_NE(std::string(trace.places[1].function_name()).find("passOn"), std::string::npos);
    EXPECT_NE(std::string(trace.places[2].function_name()).find("passOnAgain"), std::string::npos);

    // Without a binding nothing is recorded anywhere.
    (void)passOnAgain();
    // The count is still 3: the second call ran without a binding.
    EXPECT_EQ(trace.count, 3u);
}

TEST(Failure, ReportIsOneLineFromFixedStorage) {
    // The capture is created before the write so that the report lands in it.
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
    // The count includes the places beyond the 32 that are kept. This gives the summary line its
    // number: 40 - 32 = 8.
    EXPECT_EQ(trace.count, 40u);
    const testing::CapturedStderr captured;
    writeTrace(trace);
    const auto lines = testing::splitLines(captured.contents());
    // 33 lines: 32 place lines plus the summary line.
    ASSERT_EQ(lines.size(), 33u);
    for (std::size_t i = 0; i < 32; ++i) {
        const std::string expected = "  at tests/failure_test.cpp:" + std::to_string(distinct[i / 10].line()) + " ";
        EXPECT_EQ(lines[i].rfind(expected, 0), 0u) << "line " << i << ": " << lines[i];
    }
    EXPECT_EQ(lines.back(), "  (8 more places not shown)");
}

// Functions of every shape the compiler spells differently, each giving the
// place of its own body.
struct Shapes {
    // Calling current() in the member initialiser gives the constructor's own name and line.
    Shapes() : constructed(std::source_location::current()) {}
    virtual ~Shapes() = default;
    // The unused span and function-pointer parameters and the pair return type make the compiler's
    // spelling long, and the writer must reduce it to the bare qualified name.
    static Result<std::pair<int, long>> staticMember(std::span<const char*>, int (*)(int)) {
        // The place is kept in a static member because the return value is taken by the pair.
        place = std::source_location::current();
        return std::pair<int, long>{};
    }
    virtual std::source_location virtualConst() const { return std::source_location::current(); }
    std::source_location operator()(int) const { return std::source_location::current(); }
    std::source_location operator>(const Shapes&) const { return std::source_location::current(); }
    std::source_location constructed;
    static inline std::source_location place;
};
// Instantiated with a function-pointer type, its spelled name gains template arguments that must
// not appear in the trace. fail records the place here.
template <class T>
Result<T> templated(const T&) {
    return fail(Failure::Unexpected);
}

}  // namespace

namespace named {
// Every other function here sits in the anonymous namespace yet is expected without it. This one
// lives in a named namespace and is noexcept.
std::source_location plain() noexcept { return std::source_location::current(); }
}  // namespace named

namespace {

TEST(Failure, TraceNamesEachFunctionByItsQualifiedNameAlone) {
    Trace trace;
    {
        const TraceBinding binding(trace);
        (void)templated<int (*)(int)>(nullptr);
    }
    (void)Shapes::staticMember({}, nullptr);
    const Shapes shapes;
    const std::vector<std::pair<std::source_location, std::string_view>> rows = {
        {trace.places[0], "tolvek::templated"},
        {Shapes::place, "tolvek::Shapes::staticMember"},
        {shapes.virtualConst(), "tolvek::Shapes::virtualConst"},
        {shapes(1), "tolvek::Shapes::operator()"},
        {shapes > shapes, "tolvek::Shapes::operator>"},
        {shapes.constructed, "tolvek::Shapes::Shapes"},
        {named::plain(), "tolvek::named::plain"},
    };
    Trace shown;
    for (const auto& row : rows) shown.record(row.first);
    const testing::CapturedStderr captured;
    writeTrace(shown);
    const auto lines = testing::splitLines(captured.contents());
    ASSERT_EQ(lines.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string expected = "  at tests/failure_test.cpp:" + std::to_string(rows[i].first.line()) + " in " +
                                     std::string(rows[i].second);
        EXPECT_EQ(lines[i], expected) << rows[i].first.function_name();
    }
}

TEST(Failure, EmptyTraceSaysSo) {
    const testing::CapturedStderr captured;
    // A trace with no places writes one fixed line instead of an empty report.
    writeTrace(Trace{});
    EXPECT_EQ(captured.contents(), "trace: no place was recorded\n");
}

}  // namespace
}  // namespace tolvek
