// The operating system's services that the program uses, behind one small
// interface: writes, randomness, signals, the standard-error lock, mappings.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tolvek {

namespace platform {

inline constexpr int stdoutFd = 1;
inline constexpr int stderrFd = 2;

// Writes every byte, continuing after partial writes and repeating after
// EINTR; an empty text makes no call. Gives 0, or the errno that stopped it.
[[nodiscard]] int writeAll(int fd, std::string_view bytes) noexcept;

// Eight bytes of system randomness; false when none can be had. On Linux
// from getrandom, or from /dev/urandom where getrandom is missing or refused.
[[nodiscard]] bool fillRandom(std::span<unsigned char, 8> bytes) noexcept;

// Handlers that do nothing for SIGPIPE and SIGXFSZ, so a write to a pipe
// without a reader fails with EPIPE, and a write past the file-size limit
// with EFBIG, instead of killing the process. SIGPIPE's must be had; where
// SIGXFSZ's is refused, its default action stays.
void installWriteSignalHandlers() noexcept;

// The process-wide, re-entrant standard-error lock.
class StderrLock {
public:
    StderrLock() noexcept;
    ~StderrLock();
    StderrLock(const StderrLock&) = delete;
    StderrLock& operator=(const StderrLock&) = delete;
};

[[nodiscard]] std::size_t pageSize() noexcept;

// Page mappings for large blocks. `mapAligned` gives `length` bytes (a
// multiple of the page size) at an address that is a multiple of `alignment`
// (a power of two and a multiple of the page size, since the address is
// rounded with a mask), advised for huge pages where the platform has them;
// or nullptr.
[[nodiscard]] std::byte* mapAligned(std::size_t length, std::size_t alignment) noexcept;
void unmap(std::byte* start, std::size_t length) noexcept;

// Advice only: each makes pages resident now, in one call instead of a fault
// for every page or few, where the platform can; otherwise it does nothing
// and the pages come in by plain faults when touched.
// Pages of a mapping from mapAligned, made writable; `length` whole pages.
void populateForWrite(std::byte* start, std::size_t length) noexcept;
// The pages that hold the bytes, mapped for reading; any start and length.
void prefetchForRead(const void* start, std::size_t length) noexcept;

}  // namespace platform
}  // namespace tolvek
