/*
 * Keeps failure traces and writes failure reports. fail and notePassedUp record their source place
 * into the Trace bound by the latest TraceBinding, and record nothing when none is bound. Bindings
 * nest, each destructor restoring the one before it, so they must end in reverse order of
 * creation. The writers build each standard-error line in fixed storage and cut off what does not
 * fit; panic writes one such line and aborts.
 */
#include "failure.hpp"

#include <cstdlib>
#include <cstring>

#include "number_text.hpp"
#include "platform.hpp"

namespace tolvek {
namespace {
// The trace in force, null outside any TraceBinding.
Trace* boundTrace = nullptr;

// A line assembled in fixed storage; what does not fit is cut off.
class LineBuffer {
public:
    LineBuffer& put(std::string_view text) noexcept {
        // Bytes past the 512th are dropped, so a long name only shortens the line.
        const std::size_t room = bytes_.size() - used_;
        const std::size_t n = text.size() < room ? text.size() : room;
        if (n != 0) std::memcpy(bytes_.data() + used_, text.data(), n);
        used_ += n;
        return *this;
    }
    LineBuffer& putNumber(std::uint64_t value) noexcept {
        std::array<char, maxDecimalDigits<std::uint64_t>> digits;
        // The buffer holds every 64-bit value, so the conversion cannot fail.
        return put(uintToSlice(std::span<char>(digits), value).value_or(""));
    }
    [[nodiscard]] std::string_view text() const noexcept { return {bytes_.data(), used_}; }

private:
    std::array<char, 512> bytes_;
    std::size_t used_ = 0;
};

// "FILE:LINE in NAME", NAME qualified and without anonymous namespaces:
// what a reader looks for is the function, and the file is named already.
void putPlace(LineBuffer& line, const std::source_location& place) noexcept {
    static constexpr std::string_view anonymous = "{anonymous}::";
    line.put(place.file_name()).put(":").putNumber(place.line()).put(" in ");
    std::string_view name = qualifiedName(place.function_name());
    // Every occurrence is cut, not just the first: "a::{anonymous}::b" becomes "a::b".
    for (std::size_t at = name.find(anonymous); at != std::string_view::npos; at = name.find(anonymous)) {
        line.put({name.data(), at});
        name.remove_prefix(at + anonymous.size());
    }
    line.put(name);
}
}  // namespace

std::string_view failureName(Failure failure) noexcept {
    switch (failure) {
        case Failure::OutOfMemory: return "OutOfMemory";
        case Failure::Overflow: return "Overflow";
        case Failure::AccessDenied: return "AccessDenied";
        case Failure::BrokenPipe: return "BrokenPipe";
        case Failure::ConnectionResetByPeer: return "ConnectionResetByPeer";
        case Failure::DeviceBusy: return "DeviceBusy";
        case Failure::DiskQuota: return "DiskQuota";
        case Failure::FileTooBig: return "FileTooBig";
        case Failure::InputOutput: return "InputOutput";
        case Failure::InvalidArgument: return "InvalidArgument";
        case Failure::MessageTooBig: return "MessageTooBig";
        case Failure::NoDevice: return "NoDevice";
        case Failure::NoSpaceLeft: return "NoSpaceLeft";
        case Failure::NotOpenForWriting: return "NotOpenForWriting";
        case Failure::ProcessNotFound: return "ProcessNotFound";
        case Failure::WouldBlock: return "WouldBlock";
        case Failure::Unexpected: return "Unexpected";
    }
    // Reached only for a value that no case above names.
    panic("failure value outside its enumeration");
}

void Trace::record(std::source_location place) noexcept {
    // Places beyond capacity are only counted, so the writer can say how many it left out; the
    // count stops at its maximum instead of wrapping.
    if (count < capacity) places[count] = place;
    if (count != UINT64_MAX) ++count;
}

TraceBinding::TraceBinding(Trace& trace) noexcept : previous_(boundTrace) { boundTrace = &trace; }
TraceBinding::~TraceBinding() { boundTrace = previous_; }

std::unexpected<Failure> fail(Failure failure, std::source_location place) noexcept {
    if (boundTrace != nullptr) boundTrace->record(place);
    return std::unexpected(failure);
}

void notePassedUp(std::source_location place) noexcept {
    if (boundTrace != nullptr) boundTrace->record(place);
}

void writeFailureReport(Failure failure) noexcept {
    std::array<char, 4096> buffer;
    std::size_t fill = 0;
    const platform::StderrLock lock;
    // The longest piece sequence is "error: ", a 21-byte name and a newline, 29 bytes, well inside
    // the 4096-byte buffer.
    for (std::string_view piece : {std::string_view("error: "), failureName(failure), std::string_view("\n")}) {
        std::memcpy(buffer.data() + fill, piece.data(), piece.size());
        fill += piece.size();
    }
    // A report that cannot be written is dropped: the status says enough.
    (void)platform::writeAll(platform::stderrFd, {buffer.data(), fill});
}

void writeTrace(const Trace& trace) noexcept {
    if (trace.count == 0) {
        (void)platform::writeAll(platform::stderrFd, "trace: no place was recorded\n");
        return;
    }
    // At most capacity places are written, in the order recorded; the rest appear only as a count
    // in the closing line.
    const std::uint64_t shown = trace.count < Trace::capacity ? trace.count : Trace::capacity;
    for (std::uint64_t i = 0; i < shown; ++i) {
        LineBuffer line;
        line.put("  at ");
        putPlace(line, trace.places[i]);
        line.put("\n");
        // A failed write ends the trace at once, skipping the remaining lines and the closing
        // count.
        if (platform::writeAll(platform::stderrFd, line.text()) != 0) return;
    }
    if (trace.count > shown) {
        LineBuffer line;
        line.put("  (").putNumber(trace.count - shown).put(" more places not shown)\n");
        (void)platform::writeAll(platform::stderrFd, line.text());
    }
}

void panic(std::string_view what, std::source_location place) noexcept {
    LineBuffer line;
    line.put("panic: ").put(what).put(" at ");
    putPlace(line, place);
    line.put("\n");
    (void)platform::writeAll(platform::stderrFd, line.text());
    // The line is written once, with its outcome ignored, and abort then ends the process.
    std::abort();
}

}  // namespace tolvek
