// Failures are values: a closed set of names, a [[nodiscard]] result type,
// and a trace of the places a failure passed on its way up.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <source_location>
#include <string_view>

namespace tolvek {

enum class Failure : std::uint8_t {
    OutOfMemory,            // a block cannot be had from the allocator
    Overflow,               // a number argument above the largest 64-bit value
    // The final write to standard output failed; the errno is in brackets.
    AccessDenied,           // EPERM, EACCES
    BrokenPipe,             // EPIPE: the reader went away
    ConnectionResetByPeer,  // ECONNRESET
    DeviceBusy,             // EBUSY
    DiskQuota,              // EDQUOT
    FileTooBig,             // EFBIG, e.g. past the file-size limit
    InputOutput,            // EIO
    InvalidArgument,        // EINVAL
    MessageTooBig,          // EMSGSIZE
    NoDevice,               // ENXIO
    NoSpaceLeft,            // ENOSPC; also a number buffer too short for its text
    NotOpenForWriting,      // EBADF: standard output closed
    ProcessNotFound,        // ENOENT
    WouldBlock,             // EAGAIN on a non-blocking descriptor
    Unexpected,             // any other errno, a write that takes nothing, or no system randomness
};

// The name exactly as reported after "error: ".
[[nodiscard]] std::string_view failureName(Failure failure) noexcept;

// The qualified name in a function signature as the compiler spells it
// (std::source_location::function_name): no return type, "static" or
// "virtual", parameters, qualifiers or " [with ...]" template arguments.
// A view into `signature`: it needs no memory, so a trace can show it after
// OutOfMemory. Anonymous namespaces are still in it; the trace leaves them out.
[[nodiscard]] constexpr std::string_view qualifiedName(std::string_view signature) noexcept {
    if (const std::size_t with = signature.find(" [with "); with != std::string_view::npos) {
        signature.remove_suffix(signature.size() - with);
    }
    // The parameter list: the last ')' and the '(' that opens it.
    std::size_t end = signature.size();
    if (const std::size_t close = signature.rfind(')'); close != std::string_view::npos) {
        std::size_t depth = 0;
        for (std::size_t i = close + 1; i-- > 0;) {
            if (signature[i] == ')') ++depth;
            if (signature[i] == '(' && --depth == 0) {
                end = i;
                break;
            }
        }
    }
    // The name is what follows the last space outside template arguments;
    // an operator's own characters are not brackets. No substr: it may throw.
    std::string_view head = signature;
    head.remove_suffix(signature.size() - end);
    std::size_t scanFrom = head.size();
    if (const std::size_t op = head.rfind("operator"); op != std::string_view::npos) scanFrom = op;
    std::size_t depth = 0;
    for (std::size_t i = scanFrom; i-- > 0;) {
        const char c = head[i];
        if (c == '>' || c == ')') ++depth;
        if ((c == '<' || c == '(') && depth > 0) --depth;
        if (c == ' ' && depth == 0) {
            head.remove_prefix(i + 1);
            return head;
        }
    }
    return head;
}

// The path of one failure: the place it arose first, then every place that
// passed it on. Only the first `capacity` places are kept; all are counted.
struct Trace {
    static constexpr std::size_t capacity = 32;
    std::array<std::source_location, capacity> places{};
    std::uint64_t count = 0;

    void record(std::source_location place) noexcept;
};

// Makes `trace` the one that failures record into while this object lives.
// The process entry lends its trace to the run through one of these; code run
// without a binding (unit tests calling a part directly) records nothing.
class TraceBinding {
public:
    explicit TraceBinding(Trace& trace) noexcept;
    ~TraceBinding();
    TraceBinding(const TraceBinding&) = delete;
    TraceBinding& operator=(const TraceBinding&) = delete;

private:
    Trace* previous_;
};

template <class T>
class [[nodiscard]] Result : public std::expected<T, Failure> {
public:
    using std::expected<T, Failure>::expected;
};

// Where a failure arises: records the place and gives the failure value.
[[nodiscard]] std::unexpected<Failure> fail(
    Failure failure, std::source_location place = std::source_location::current()) noexcept;

// Records the place of a caller that passes a failure on.
void notePassedUp(std::source_location place = std::source_location::current()) noexcept;

// "error: NAME" and a line feed on standard error, under the standard-error
// lock, from fixed storage: it needs no memory, so it works for OutOfMemory.
void writeFailureReport(Failure failure) noexcept;

// One line per kept place, oldest first, then the count of places not kept.
void writeTrace(const Trace& trace) noexcept;

// A broken invariant is no failure: it stops the program, in every build.
[[noreturn]] void panic(std::string_view what,
                        std::source_location place = std::source_location::current()) noexcept;

inline void require(bool holds, std::string_view what,
                    std::source_location place = std::source_location::current()) noexcept {
    if (!holds) [[unlikely]] panic(what, place);
}

// Arithmetic on lengths and positions that must not wrap.
[[nodiscard]] inline std::size_t addLengths(
    std::size_t a, std::size_t b,
    std::source_location place = std::source_location::current()) noexcept {
    std::size_t sum;
    if (__builtin_add_overflow(a, b, &sum)) [[unlikely]] panic("length overflow", place);
    return sum;
}

}  // namespace tolvek

// Evaluates a Result; on failure records this place and returns the failure
// unchanged from the enclosing function, otherwise yields the value.
#define TRY(expr)                                                   \
    ({                                                              \
        auto&& tolvek_try_result_ = (expr);                         \
        if (!tolvek_try_result_.has_value()) [[unlikely]] {         \
            ::tolvek::notePassedUp();                               \
            return std::unexpected(tolvek_try_result_.error());     \
        }                                                           \
        *std::move(tolvek_try_result_);                             \
    })
