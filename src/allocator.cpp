#include "allocator.hpp"

#include <cstdlib>

#include "platform.hpp"

namespace tolvek {

GeneralPurposeAllocator gpa;
Allocator& allocator = gpa;

namespace {
// Whole pages only: a tail shorter than a huge page stays on small pages
// instead of making a mostly unused huge page resident.
std::size_t roundToPages(std::size_t length) noexcept {
    const std::size_t mask = platform::pageSize() - 1;
    return addLengths(length, mask) & ~mask;
}
}  // namespace

std::byte* GeneralPurposeAllocator::acquire(std::size_t length) noexcept {
    require(length != 0, "acquire of an empty block");
    if (length >= largeBlock) return platform::mapAligned(roundToPages(length), largeBlock);
    return static_cast<std::byte*>(std::malloc(length));
}

void GeneralPurposeAllocator::release(std::byte* start, std::size_t length) noexcept {
    require(start != nullptr && length != 0, "release of a block never acquired");
    if (length >= largeBlock) {
        platform::unmap(start, roundToPages(length));
        return;
    }
    std::free(start);
}

Result<Block> acquireBlock(Allocator& alloc, std::size_t length) noexcept {
    if (length == 0) return Block{};
    std::byte* start = alloc.acquire(length);
    if (start == nullptr) return fail(Failure::OutOfMemory);
    return Block{alloc, {start, length}};
}

}  // namespace tolvek
