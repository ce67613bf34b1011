#include "platform.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

#include "failure.hpp"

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

void fillRandom(std::span<unsigned char, 8> bytes) noexcept { ::arc4random_buf(bytes.data(), bytes.size()); }

namespace {
extern "C" void ignoreSignal(int) {}
}  // namespace

void installWriteSignalHandlers() noexcept {
    struct sigaction action {};
    action.sa_handler = ignoreSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    require(::sigaction(SIGPIPE, &action, nullptr) == 0, "sigaction for SIGPIPE failed");
    require(::sigaction(SIGXFSZ, &action, nullptr) == 0, "sigaction for SIGXFSZ failed");
}

// stdio's stream lock is process-wide and re-entrant; nothing here writes
// through stdio, so it serves as the standard-error lock.
StderrLock::StderrLock() noexcept { ::flockfile(stderr); }
StderrLock::~StderrLock() { ::funlockfile(stderr); }

std::size_t pageSize() noexcept { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

std::byte* mapAligned(std::size_t length, std::size_t alignment) noexcept {
    const std::size_t span = addLengths(length, alignment);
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

}  // namespace tolvek::platform
