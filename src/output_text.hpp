// The output text: the accepted lines, each ended by the newline, in one
// block of exactly their length.
#pragma once

#include <string_view>

#include "allocator.hpp"
#include "failure.hpp"

namespace tolvek {

// Ends every output line.
inline constexpr std::string_view newline = "\n";

class OutputText {
public:
    // The empty text holds no block and asks the allocator for nothing.
    [[nodiscard]] static OutputText empty(Allocator& alloc) noexcept { return OutputText(alloc); }

    // Replaces the text by one that ends with the line
    // word1 separator1 number separator2 word2 newline. On failure the text
    // is left exactly as it was.
    [[nodiscard]] Result<void> appendLine(std::string_view word1, char separator1, std::string_view number,
                                          char separator2, std::string_view word2) noexcept;

    [[nodiscard]] std::string_view text() const noexcept { return block_.text(); }

private:
    explicit OutputText(Allocator& alloc) noexcept : allocator_(&alloc) {}
    Allocator* allocator_;
    Block block_;
};

}  // namespace tolvek
