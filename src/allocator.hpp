// Every block of memory comes from an Allocator passed in by the caller, and
// goes back to it with its exact length.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "failure.hpp"

namespace tolvek {

class Allocator {
public:
    // A block of `length` bytes (length > 0), or nullptr when none can be had.
    [[nodiscard]] virtual std::byte* acquire(std::size_t length) noexcept = 0;
    // `start` and `length` exactly as acquired.
    virtual void release(std::byte* start, std::size_t length) noexcept = 0;

protected:
    Allocator() = default;
    ~Allocator() = default;
    Allocator(const Allocator&) = default;
    Allocator& operator=(const Allocator&) = default;
};

// The program's one general-purpose allocator. Blocks of 2 MiB and more are
// mapped directly, as whole 2 MiB-aligned huge pages, and made resident when
// acquired: the working copy of the word list is such a block, and filling it
// then takes no page fault instead of thousands. Smaller blocks come from the
// C library's heap.
class GeneralPurposeAllocator final : public Allocator {
public:
    static constexpr std::size_t largeBlock = std::size_t{2} << 20;

    [[nodiscard]] std::byte* acquire(std::size_t length) noexcept override;
    void release(std::byte* start, std::size_t length) noexcept override;
};

extern GeneralPurposeAllocator gpa;
extern Allocator& allocator;

// Owns one block and releases it, with its exact length, when it goes away.
// An empty Block holds no memory and releases nothing.
class Block {
public:
    Block() noexcept = default;
    Block(Allocator& owner, std::span<std::byte> bytes) noexcept : owner_(&owner), bytes_(bytes) {}
    Block(Block&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), bytes_(std::exchange(other.bytes_, {})) {}
    Block& operator=(Block&& other) noexcept {
        if (this != &other) {
            reset();
            owner_ = std::exchange(other.owner_, nullptr);
            bytes_ = std::exchange(other.bytes_, {});
        }
        return *this;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { reset(); }

    [[nodiscard]] std::span<std::byte> bytes() const noexcept { return bytes_; }
    [[nodiscard]] std::string_view text() const noexcept {
        return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
    }
    [[nodiscard]] std::size_t size() const noexcept { return bytes_.size(); }

    void reset() noexcept {
        if (owner_ != nullptr && !bytes_.empty()) owner_->release(bytes_.data(), bytes_.size());
        owner_ = nullptr;
        bytes_ = {};
    }

private:
    Allocator* owner_ = nullptr;
    std::span<std::byte> bytes_;
};

// A block of exactly `length` bytes; a length of 0 asks the allocator nothing.
[[nodiscard]] Result<Block> acquireBlock(Allocator& alloc, std::size_t length) noexcept;

namespace format_detail {
inline std::size_t partLength(std::string_view text) noexcept { return text.size(); }
inline std::size_t partLength(char) noexcept { return 1; }
inline std::byte* printPart(std::byte* at, std::string_view text) noexcept {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
}
inline std::byte* printPart(std::byte* at, char byte) noexcept {
    *at = static_cast<std::byte>(byte);
    return at + 1;
}
}  // namespace format_detail

// A formatted allocation: count the parts' bytes, take one block of exactly
// that length, print the same parts into it. Parts are texts or single bytes.
template <class... Parts>
[[nodiscard]] Result<Block> allocPrint(Allocator& alloc, const Parts&... parts) noexcept {
    std::size_t length = 0;
    ((length = addLengths(length, format_detail::partLength(parts))), ...);
    Block block = TRY(acquireBlock(alloc, length));
    [[maybe_unused]] std::byte* at = block.bytes().data();
    ((at = format_detail::printPart(at, parts)), ...);
    return block;
}

}  // namespace tolvek
