/*
 * Runs one attempt: draws the number, then two words, each from a random byte position in the word
 * list. The line is accepted only when the two words and the number's digits together fall between
 * minLength and maxLength. An accepted line gets one word capitalised and is appended to the
 * output.
 */
#include "attempt.hpp"

#include <cstring>

#include "number_text.hpp"

namespace tolvek {

EntrySpan entryAt(std::string_view words, std::size_t p) noexcept {
    require(p < words.size(), "pick position outside the word list");
    // Starting at p + 1 lets a p that sits on a '|' pick the entry after it: in "ab|cd|" with p =
    // 2, the span runs from 3 to 5, which is "cd".
    std::size_t start = p + 1;
    while (start > 0 && words[start - 1] != '|') --start;
    std::size_t end = start;
    while (words[end] != '|') {
        ++end;
        require(end < words.size(), "word list does not end with '|'");
    }
    return {start, end};
}

namespace {

std::string_view pickWord(const AttemptSetup& setup, Xoshiro256pp& generator, WordBuffer& buffer) noexcept {
    // The list's final '|' is never drawn. A position inside an entry picks that entry, so longer
    // entries are drawn more often.
    const std::uint64_t p = drawRange<std::uint64_t>(generator, 1, setup.words.size() - 2);
    const EntrySpan entry = entryAt(setup.words, p);
    const std::size_t length = entry.end - entry.start;
    require(length < buffer.size(), "word list entry longer than a word buffer");
    std::memcpy(buffer.data(), setup.words.data() + entry.start, length);
    buffer[length] = '\0';
    return {buffer.data(), length};
}

void capitalise(WordBuffer& word) noexcept {
    if (word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - ('a' - 'A'));
}

}  // namespace

Result<Outcome> attempt(const AttemptSetup& setup, AttemptState& state, OutputText& output) noexcept {
    state.word1[0] = '\0';
    state.word2[0] = '\0';

    std::array<char, maxDecimalDigits<std::uint16_t>> numberBuffer;
    const std::uint16_t number = drawRange<std::uint16_t>(state.generator, setup.range.lowest, setup.range.highest);
    const std::string_view numberText = TRY(uintToSlice(std::span<char>(numberBuffer), number));

    const std::string_view word1 = pickWord(setup, state.generator, state.word1);
    const std::string_view word2 = pickWord(setup, state.generator, state.word2);

    // Entries are at most 998 bytes, so this sum cannot wrap.
    const std::uint64_t counted = word1.size() + word2.size() + setup.range.digits;
    // Separators are not counted: words of 7 and 10 bytes with 4 digits give 21, which lies inside
    // the default range of 20 to 30.
    if (counted > setup.maxLength || counted < setup.minLength) return Outcome::rejected;

    // A rejected attempt returns before this, leaving the toggle as it is, so the capitalised word
    // alternates over accepted lines only.
    capitalise(state.capitaliseWord1 ? state.word1 : state.word2);
    state.capitaliseWord1 = !state.capitaliseWord1;

    TRY(output.appendLine(word1, setup.separator1, numberText, setup.separator2, word2));
    return Outcome::accepted;
}

}  // namespace tolvek
