/*
 * Builds the test doubles and the one-call harness the tests drive the program through.
 * CountingAllocator keeps each live block in a map from start to length, so it can free leftovers
 * and reject releases that don't match a block exactly. TempFile unlinks its file at once, so only
 * the descriptor keeps it alive, and CapturedStderr points descriptor 2 at such a file.
 * runThroughSeam creates an allocator, a seed and an output file, runs the program once with
 * stderr captured, and copies every counter into a SeamRun before those objects are destroyed.
 */
#include "support.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tolvek::testing {

// Blocks the code under test never released are freed here, so callers must read liveBlocks before
// destruction to see them.
CountingAllocator::~CountingAllocator() {
    for (auto& [start, length] : live_) std::free(start);
}

std::byte* CountingAllocator::acquire(std::size_t length) noexcept {
    ++acquisitions_;
    // With failAt 3, the third call returns nullptr, still counts as an acquisition and adds
    // nothing to live_; failAt 0 never matches because the count is at least 1 here.
    if (acquisitions_ == failAt_) return nullptr;
    auto* start = static_cast<std::byte*>(std::malloc(length));
    live_.emplace(start, length);
    return start;
}

void CountingAllocator::release(std::byte* start, std::size_t length) noexcept {
    const auto found = live_.find(start);
    // An unknown pointer or a wrong length is only counted: the block stays live and is not freed.
    if (found == live_.end() || found->second != length) {
        ++badReleases_;
        return;
    }
    live_.erase(found);
    released_.push_back(length);
    std::free(start);
}

TempFile::TempFile() {
    // mkstemp replaces the X's in this buffer, and the name is unlinked right away, so the file
    // lasts only as long as fd_.
    char path[] = "/tmp/tolvek-test-XXXXXX";
    fd_ = ::mkstemp(path);
    if (fd_ < 0) std::abort();
    ::unlink(path);
}

TempFile::~TempFile() { ::close(fd_); }

std::string TempFile::contents() const {
    std::string text;
    char chunk[4096];
    // Reads with pread from offset 0 on, so the result is the whole file wherever writes left the
    // descriptor's offset; it stops at end of file or on error.
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
    return text;
}

// file_ is declared before saved_, so the temp file exists before fd 2 is duplicated and
// redirected; the destructor restores fd 2 before file_ closes.
CapturedStderr::CapturedStderr() : saved_(::dup(2)) { ::dup2(file_.fd(), 2); }
CapturedStderr::~CapturedStderr() {
    ::dup2(saved_, 2);
    ::close(saved_);
}

// argv_ is filled only after storage_ holds every string, so no later growth of storage_ can move
// the texts its pointers refer to.
ArgumentVector::ArgumentVector(const std::vector<std::string>& args) : storage_{"tolvek"} {
    storage_.insert(storage_.end(), args.begin(), args.end());
    for (auto& arg : storage_) argv_.push_back(arg.data());
}

SeamRun runThroughSeam(const std::vector<std::string>& args, std::string_view wordList,
                       std::array<unsigned char, 8> seed, std::size_t failAt) {
    ArgumentVector argv(args);

    CountingAllocator counting(failAt);
    FixedSeed fixed(seed);
    TempFile out;
    Result<void> outcome;
    std::string errorOutput;
    {
        const CapturedStderr captured;
        outcome = run({.arguments = argv.argv(), .allocator = counting, .wordList = wordList, .seed = fixed,
                       .outputFd = out.fd()});
        errorOutput = captured.contents();
    }
    return {outcome,
            out.contents(),
            errorOutput,
            fixed.calls,
            counting.acquisitions(),
            counting.liveBlocks(),
            counting.badReleases(),
            counting.releasedLengths()};
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readFixture(const std::string& name) { return readFile(std::string(TOLVEK_FIXTURES) + "/" + name); }

bool isTracePlace(std::string_view line, std::string_view file, std::string_view function) {
    const std::string head = "  at " + std::string(file) + ":";
    const std::string tail = " in " + std::string(function);
    // The line must hold at least one byte between head and tail, and every one must be a digit: "
    // at a.cpp:12 in f" matches file "a.cpp" and function "f".
    if (!line.starts_with(head) || !line.ends_with(tail) || line.size() <= head.size() + tail.size()) return false;
    for (const char c : line.substr(head.size(), line.size() - head.size() - tail.size())) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    // A missing final line feed is reported as a failure but not fatal; the text after the last
    // line feed is then dropped by the break below.
    EXPECT_TRUE(text.empty() || text.back() == '\n') << "text does not end with a line feed";
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) break;
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace tolvek::testing
