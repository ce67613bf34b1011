#include "wordlist.hpp"

#include "platform.hpp"

namespace tolvek {

Result<Block> makeWorkingCopy(Allocator& alloc, std::string_view list) noexcept {
    // Before anything reads the list: its pages then come in with one call,
    // not a fault for every few of them as the copy reads on.
    platform::prefetchForRead(list.data(), list.size());
    // Picks draw positions 1..N-2 and scan to the next '|'.
    require(list.size() >= 3 && list.front() != '|' && list.back() == '|', "word list is not in its form");
    Block copy = TRY(allocPrint(alloc, list));
    return copy;
}

}  // namespace tolvek
