#include "allocator.hpp"

#include <cstdint>
#include <cstdlib>

#include "platform.hpp"

namespace tolvek {

GeneralPurposeAllocator gpa;
Allocator& allocator = gpa;

namespace {
constexpr std::size_t largeBlock = GeneralPurposeAllocator::largeBlock;

// `length` rounded up to a multiple of `unit`, a power of two; zero when the
// result would not fit in a size.
std::size_t roundUp(std::size_t length, std::size_t unit) noexcept {
    if (length > SIZE_MAX - (unit - 1)) return 0;
    return (length + unit - 1) & ~(unit - 1);
}

// A large block's mapping: whole huge pages, so the kernel can back all of it
// with huge pages; a tail on small pages costs a fault for every 4 KiB of it.
std::size_t mappedLength(std::size_t length) noexcept { return roundUp(length, largeBlock); }
}  // namespace

std::byte* GeneralPurposeAllocator::acquire(std::size_t length) noexcept {
    require(length != 0, "acquire of an empty block");
    if (length < largeBlock) return static_cast<std::byte*>(std::malloc(length));
    const std::size_t mapped = mappedLength(length);
    if (mapped == 0) return nullptr;
    std::byte* start = platform::mapAligned(mapped, largeBlock);
    // Whoever takes a large block fills it: have its pages now, in one call.
    // Only the pages the block uses, in case they are small ones.
    if (start != nullptr) platform::populateForWrite(start, roundUp(length, platform::pageSize()));
    return start;
}

void GeneralPurposeAllocator::release(std::byte* start, std::size_t length) noexcept {
    require(start != nullptr && length != 0, "release of a block never acquired");
    if (length < largeBlock) {
        std::free(start);
        return;
    }
    platform::unmap(start, mappedLength(length));
}

Result<Block> acquireBlock(Allocator& alloc, std::size_t length) noexcept {
    if (length == 0) return Block{};
    std::byte* start = alloc.acquire(length);
    if (start == nullptr) return fail(Failure::OutOfMemory);
    return Block{alloc, {start, length}};
}

}  // namespace tolvek
