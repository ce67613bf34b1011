#include "wordlist.hpp"

namespace tolvek {

Result<Block> makeWorkingCopy(Allocator& alloc, std::string_view list) noexcept {
    // Picks draw positions 1..N-2 and scan to the next '|'.
    require(list.size() >= 3 && list.front() != '|' && list.back() == '|', "word list is not in its form");
    return allocPrint(alloc, list);
}

}  // namespace tolvek
