/*
 * Checks that showHelp writes to stderr exactly the fixture bytes for a plain name, a path with a
 * space and an empty name. It also checks that an odd name with quotes and non-UTF-8 bytes appears
 * unchanged three times.
 */
#include "usage.hpp"

#include <string>

#include <gtest/gtest.h>

#include "support.hpp"

namespace tolvek {
namespace {

TEST(Usage, ExactBytesForEachInvocationName) {
    struct Row {
        std::string_view name;
        std::string file;
    };
    for (const Row& row : {Row{"tolvek", "usage-tolvek.txt"}, Row{"/opt/pass tools/bin/tolvek", "usage-path.txt"},
                           Row{"", "usage-empty.txt"}}) {
        const std::string expected = testing::readFixture(row.file);
        ASSERT_FALSE(expected.empty()) << row.file;
        const testing::CapturedStderr captured;
        showHelp(row.name);
        EXPECT_EQ(captured.contents(), expected) << row.file;
    }
}

TEST(Usage, NameBytesAreWrittenUnchanged) {
    const std::string_view odd = "a \"b\" \xff\xc3\xa9";
    const testing::CapturedStderr captured;
    showHelp(odd);
    const std::string text = captured.contents();
    std::size_t count = 0;
    // Searching again from at + 1 also counts overlapping matches, so exactly three occurrences
    // are required.
    for (std::size_t at = text.find(odd); at != std::string::npos; at = text.find(odd, at + 1)) ++count;
    EXPECT_EQ(count, 3u);
}

}  // namespace
}  // namespace tolvek
