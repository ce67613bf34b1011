/*
 * Writes the usage text to standard error in two prints, each made of pieces written while holding
 * the standard-error lock.
 */
#include "usage.hpp"

#include <initializer_list>

#include "platform.hpp"

namespace tolvek {

namespace {

// Each piece goes out whole before the next; the first failure ends the print.
void print(std::initializer_list<std::string_view> pieces) noexcept {
    // Held across all pieces of this print, so other writers under the lock cannot interleave with
    // it.
    const platform::StderrLock lock;
    for (const std::string_view piece : pieces) {
        // A failed write ends only this print, and nothing is reported.
        if (platform::writeAll(platform::stderrFd, piece) != 0) return;
    }
}

}  // namespace

void showHelp(std::string_view invocationName) noexcept {
    print({
        "\n"
        "Generate a list of strong passphrases\n"
        "\n"
        "Usage\n"
        "-----\n",
        invocationName,
        " [NUMBER_1 [NUMBER_2]] [SEPARATOR-CHAR_1 [SEPARATOR-CHAR_2]]\n"
        "  NUMBER_1: maximum passphrase length (default = 30)\n"
        "  NUMBER_2: minimum passphrase length (default = 20)\n"
        "  SEPARATOR-CHAR_1, SEPARATOR-CHAR_2: characters used to separate\n"
        "    words from numbers in the passphrases (default = '.')\n"
        "\n"
        "\"",
        invocationName,
        " /?\" displays this help message\n"
        "\n",
    });
    // Made even if the first print failed partway.
    print({
        "Tip: To view output in your text editor, command:\n"
        "  ",
        invocationName,
        " > tolveks.txt && start tolveks.txt\n",
    });
}

}  // namespace tolvek
