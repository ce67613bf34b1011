#include "platform.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

#include "failure.hpp"

// Older C library headers lack these; the kernel has had them since 5.14.
#if defined(__linux__)
#if !defined(MADV_POPULATE_READ)
#define MADV_POPULATE_READ 22
#endif
#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif
#endif

// System randomness on Linux.
#if defined(__linux__)
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#endif

namespace tolvek::platform {

int writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that takes nothing would loop for ever; no errno names it.
        if (written == 0) return -1;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

#if defined(__linux__)
namespace {
// A filter that answers EINTR every time would keep the call going for ever;
// after this many in a row it counts as refused.
constexpr int interruptionsTolerated = 64;

// Fills `bytes` by calls of `readSome` (bytes left -> bytes got, or -1 with
// errno), repeated for what a short read left and after a signal; false when
// a call fails or gives nothing.
template <class ReadSome>
bool fillAll(std::span<unsigned char> bytes, ReadSome readSome) noexcept {
    int interruptions = 0;
    while (!bytes.empty()) {
        const ssize_t got = readSome(bytes);
        if (got < 0 && errno == EINTR && ++interruptions < interruptionsTolerated) continue;
        if (got <= 0) return false;
        interruptions = 0;
        bytes = bytes.subspan(static_cast<std::size_t>(got));
    }
    return true;
}

// False when the kernel lacks the call (ENOSYS) or a sandbox refuses it.
bool fillFromGetrandom(std::span<unsigned char> bytes) noexcept {
    return fillAll(bytes, [](std::span<unsigned char> left) { return ::getrandom(left.data(), left.size(), 0); });
}

// The device that older kernels and sandboxes without getrandom still offer.
// A file or link put in its place is no source of randomness: only a
// character device is read.
bool fillFromDevice(std::span<unsigned char> bytes) noexcept {
    int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    for (int i = 1; fd < 0 && errno == EINTR && i < interruptionsTolerated; ++i) {
        fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return false;
    struct stat status {};
    const bool filled = ::fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) &&
                        fillAll(bytes, [fd](std::span<unsigned char> left) {
                            return ::read(fd, left.data(), left.size());
                        });
    // Only read from: a failed close loses nothing.
    (void)::close(fd);
    return filled;
}
}  // namespace

// The C library's arc4random_buf aborts the process when getrandom is
// refused, and hangs on EINTR: the calls are made here instead.
bool fillRandom(std::span<unsigned char, 8> bytes) noexcept {
    return fillFromGetrandom(bytes) || fillFromDevice(bytes);
}
#else
bool fillRandom(std::span<unsigned char, 8> bytes) noexcept {
    ::arc4random_buf(bytes.data(), bytes.size());
    return true;
}
#endif

namespace {
extern "C" void ignoreSignal(int) {}
}  // namespace

void installWriteSignalHandlers() noexcept {
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    require(::sigaction(SIGPIPE, &action, nullptr) == 0, "sigaction for SIGPIPE failed");
    // Not needed for a correct run: refused, the default action stays, and a
    // write past the file-size limit ends the process by the signal.
    (void)::sigaction(SIGXFSZ, &action, nullptr);
}

// stdio's stream lock is process-wide and re-entrant; nothing here writes
// through stdio, so it serves as the standard-error lock.
StderrLock::StderrLock() noexcept { ::flockfile(stderr); }
StderrLock::~StderrLock() { ::funlockfile(stderr); }

std::size_t pageSize() noexcept { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::byte* mapAligned(std::size_t length, std::size_t alignment) noexcept {
    std::size_t span = 0;
    if (__builtin_add_overflow(length, alignment, &span)) return nullptr;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    const std::size_t head = start - base;
    const std::size_t tail = span - head - length;
    if (head != 0) unmap(static_cast<std::byte*>(raw), head);
    if (tail != 0) unmap(reinterpret_cast<std::byte*>(start + length), tail);
#if defined(MADV_HUGEPAGE)
    // Advice only: a kernel without huge pages leaves the mapping as it is.
    (void)::madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<std::byte*>(start);
}

void unmap(std::byte* start, std::size_t length) noexcept {
    require(::munmap(start, length) == 0, "munmap failed");
}

// A kernel without the advice refuses it with EINVAL, and one short of memory
// with ENOMEM or EAGAIN; either way the touches fault the pages in later.
void populateForWrite([[maybe_unused]] std::byte* start, [[maybe_unused]] std::size_t length) noexcept {
#if defined(MADV_POPULATE_WRITE)
    (void)::madvise(start, length, MADV_POPULATE_WRITE);
#endif
}

void prefetchForRead([[maybe_unused]] const void* start, [[maybe_unused]] std::size_t length) noexcept {
#if defined(MADV_POPULATE_READ)
    if (length == 0) return;
    // The advice takes whole pages: round the range out to page boundaries.
    const std::uintptr_t mask = pageSize() - 1;
    const auto first = reinterpret_cast<std::uintptr_t>(start) & ~mask;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(start) + length + mask) & ~mask;
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_READ);
#endif
}

}  // namespace tolvek::platform
