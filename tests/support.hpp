// Test doubles and helpers shared by the tests.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "allocator.hpp"
#include "run.hpp"

namespace tolvek::testing {

// Counts every acquisition, fails the `failAt`-th one (1-based; 0 never), and
// checks that each release gives back a live block with its exact length.
class CountingAllocator final : public Allocator {
public:
    explicit CountingAllocator(std::size_t failAt = 0) : failAt_(failAt) {}
    ~CountingAllocator();

    std::byte* acquire(std::size_t length) noexcept override;
    void release(std::byte* start, std::size_t length) noexcept override;

    [[nodiscard]] std::size_t acquisitions() const { return acquisitions_; }
    [[nodiscard]] std::size_t liveBlocks() const { return live_.size(); }
    [[nodiscard]] std::size_t badReleases() const { return badReleases_; }
    // Lengths in the order the blocks were released.
    [[nodiscard]] const std::vector<std::size_t>& releasedLengths() const { return released_; }

private:
    std::size_t failAt_;
    std::size_t acquisitions_ = 0;
    std::size_t badReleases_ = 0;
    std::map<std::byte*, std::size_t> live_;
    std::vector<std::size_t> released_;
};

// Hands out fixed seed bytes, or none when refusing, and counts how often
// it was asked.
class FixedSeed final : public SeedSource {
public:
    explicit FixedSeed(std::array<unsigned char, 8> bytes = {}) : bytes_(bytes) {}
    bool fill(std::span<unsigned char, 8> out) noexcept override {
        ++calls;
        if (refusing) return false;
        std::copy(bytes_.begin(), bytes_.end(), out.begin());
        return true;
    }
    int calls = 0;
    bool refusing = false;

private:
    std::array<unsigned char, 8> bytes_;
};

// A temporary file to stand in for an output descriptor.
class TempFile {
public:
    TempFile();
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] std::string contents() const;

private:
    int fd_;
};

// Points descriptor 2 at a temporary file while it lives.
class CapturedStderr {
public:
    CapturedStderr();
    ~CapturedStderr();
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;
    [[nodiscard]] std::string contents() const { return file_.contents(); }

private:
    TempFile file_;
    int saved_;
};

// An argument vector as the process entry hands it on: "tolvek", then
// `args`; the texts live as long as the object.
class ArgumentVector {
public:
    explicit ArgumentVector(const std::vector<std::string>& args);
    std::span<char*> argv() noexcept { return argv_; }

private:
    std::vector<std::string> storage_;
    std::vector<char*> argv_;
};

// A run through the in-process seam: arguments after the invocation name
// "tolvek", a list, fixed seed bytes, a counting allocator, output to a file.
struct SeamRun {
    Result<void> outcome;
    std::string output;
    std::string errorOutput;
    int seedCalls;
    std::size_t acquisitions;
    std::size_t liveBlocks;
    std::size_t badReleases;
    std::vector<std::size_t> releasedLengths;
};
SeamRun runThroughSeam(const std::vector<std::string>& args, std::string_view wordList,
                       std::array<unsigned char, 8> seed = {}, std::size_t failAt = 0);

std::string readFile(const std::string& path);

// A file of tests/fixtures.
std::string readFixture(const std::string& name);

// Whether `line` is the trace line "  at FILE:LINE in FUNCTION" for some
// line number.
bool isTracePlace(std::string_view line, std::string_view file, std::string_view function);

// The lines of a text, each without its line feed; the text must end with one.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace tolvek::testing
