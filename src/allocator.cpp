#include "allocator.hpp"

#include <cstdint>
#include <cstdlib>

#include "platform.hpp"

namespace tolvek {

GeneralPurposeAllocator gpa;
Allocator& allocator = gpa;

namespace {
constexpr std::size_t largeBlock = GeneralPurposeAllocator::largeBlock;

// A large block's mapping: whole huge pages, so the kernel can back all of it
// with huge pages; a tail on small pages costs a fault for every 4 KiB of it.
// Zero when no mapping can be that long.
std::size_t mappedLength(std::size_t length) noexcept {
    if (length > SIZE_MAX - (largeBlock - 1)) return 0;
    return (length + largeBlock - 1) & ~(largeBlock - 1);
}

std::size_t roundToPages(std::size_t length) noexcept {
    const std::size_t mask = platform::pageSize() - 1;
    return addLengths(length, mask) & ~mask;
}
}  // namespace

std::byte* GeneralPurposeAllocator::acquire(std::size_t length) noexcept {
    require(length != 0, "acquire of an empty block");
    if (length < largeBlock) return static_cast<std::byte*>(std::malloc(length));
    const std::size_t mapped = mappedLength(length);
    if (mapped == 0) return nullptr;
    std::byte* start = platform::mapAligned(mapped, largeBlock);
    // Whoever takes a large block fills it: have its pages now, in one call.
    // Only the pages the block uses, in case they are small ones.
    if (start != nullptr) platform::populateForWrite(start, roundToPages(length));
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

std::byte* format_detail::printLongText(std::byte* at, std::string_view text) noexcept {
    platform::copyWithin(at, text.data(), text.size());
    return at + text.size();
}

Result<Block> acquireBlock(Allocator& alloc, std::size_t length) noexcept {
    if (length == 0) return Block{};
    std::byte* start = alloc.acquire(length);
    if (start == nullptr) return fail(Failure::OutOfMemory);
    return Block{alloc, {start, length}};
}

}  // namespace tolvek
