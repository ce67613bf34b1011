// The word list: entries each followed by '|', built into the executable,
// and the run's working copy of it.
#pragma once

#include <string_view>

#include "allocator.hpp"
#include "failure.hpp"

namespace tolvek {

// The built-in list, a read-only constant of the executable.
[[nodiscard]] std::string_view builtinWordList() noexcept;

// One block holding the list's bytes, unchanged; OutOfMemory when the block
// cannot be had. Stops the program if `list` breaks the form picking needs.
[[nodiscard]] Result<Block> makeWorkingCopy(Allocator& alloc, std::string_view list) noexcept;

}  // namespace tolvek
