#include "output_text.hpp"

namespace tolvek {

Result<void> OutputText::appendLine(std::string_view word1, char separator1, std::string_view number,
                                    char separator2, std::string_view word2) noexcept {
    Block longer = TRY(allocPrint(*allocator_, block_.text(), word1, separator1, number, separator2, word2, newline));
    // The replaced block goes back only now that the longer one exists.
    block_ = std::move(longer);
    return {};
}

}  // namespace tolvek
