// The list file's bytes, placed by wordlist_data.S; its length is fixed by
// the build and checked there against the bytes included.
#include <cstddef>

#include "wordlist.hpp"

extern "C" const char tolvek_wordlist_bytes[TOLVEK_WORDLIST_SIZE];

namespace tolvek {

std::string_view builtinWordList() noexcept {
    static constexpr std::size_t size = TOLVEK_WORDLIST_SIZE;
    return {tolvek_wordlist_bytes, size};
}

}  // namespace tolvek
