/*
 * Checks the built-in list against the form picking relies on, and checks that its working copy is
 * a separate buffer with the same bytes. Every entry must end with '|' and be 1 to 69 bytes long.
 * Each must start with a letter and hold only ASCII letters, digits, the listed punctuation,
 * spaces, or two-byte Latin-1 letters.
 */
#include "wordlist.hpp"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace tolvek {
namespace {

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The second byte of a two-byte UTF-8 Latin-1 letter, U+00C0..U+00FF less
// the multiplication and division signs.
bool isLatinLetterTail(unsigned char lead, unsigned char tail) {
    if (lead != 0xc3 || tail < 0x80 || tail > 0xbf) return false;
    return tail != 0x97 && tail != 0xb7;
}

TEST(BuiltinWordList, HasTheFormPickingReliesOn) {
    const std::string_view list = builtinWordList();
    ASSERT_GE(list.size(), 3u);
    EXPECT_NE(list.front(), '|');
    EXPECT_EQ(list.back(), '|');
    EXPECT_NE(list.substr(0, 3), "\xef\xbb\xbf") << "no byte order mark";

    std::size_t entries = 0;
    std::size_t start = 0;
    // Each '|' closes the entry begun at start: "ab|c|" yields "ab" and "c", leaving start at 5,
    // the list size.
    for (std::size_t at = 0; at < list.size(); ++at) {
        if (list[at] != '|') continue;
        const std::string_view entry = list.substr(start, at - start);
        ++entries;
        ASSERT_GE(entry.size(), 1u) << "empty entry at byte " << start;
        ASSERT_LE(entry.size(), 69u) << "entry at byte " << start;
        const auto first = static_cast<unsigned char>(entry[0]);
        ASSERT_TRUE(isAsciiLetter(first) ||
                    (entry.size() >= 2 && isLatinLetterTail(first, static_cast<unsigned char>(entry[1]))))
            << "entry at byte " << start << " does not begin with a letter";
        for (std::size_t i = 0; i < entry.size(); ++i) {
            const auto c = static_cast<unsigned char>(entry[i]);
            if (c >= 0x80) {
                // A byte from 0x80 up must lead a valid two-byte letter; ++i then skips its tail
                // so it is not checked again as a lone byte.
                ASSERT_TRUE(i + 1 < entry.size() && isLatinLetterTail(c, static_cast<unsigned char>(entry[i + 1])))
                    << "byte " << start + i << " is not part of a Latin-1 letter";
                ++i;
                continue;
            }
            const bool allowed = isAsciiLetter(c) || (c >= '0' && c <= '9') ||
                                 std::strchr("_-'./!?\" ", c) != nullptr;
            // strchr also finds the string's terminating zero, so a zero byte would pass as
            // allowed without the separate c != 0 test.
            ASSERT_TRUE(allowed && c != 0) << "byte " << int(c) << " at " << start + i;
        }
        start = at + 1;
    }
    EXPECT_EQ(start, list.size()) << "bytes after the last '|'";
    EXPECT_GT(entries, 0u);
}

TEST(BuiltinWordList, WorkingCopyIsTheSameBytes) {
    const std::string_view list = builtinWordList();
    const auto copy = makeWorkingCopy(gpa, list);
    ASSERT_TRUE(copy.has_value());
    ASSERT_EQ(copy->size(), list.size());
    // A different data pointer shows the working copy owns its bytes rather than viewing the
    // built-in list.
    EXPECT_NE(copy->text().data(), list.data());
    EXPECT_TRUE(copy->text() == list);
}

}  // namespace
}  // namespace tolvek
