// Large blocks and the working copy with the page advice taken and refused.
// madvise, mmap and munmap are interposed for this test program: every call goes on to the
// kernel, except what a test refuses, and calls are recorded while a test
// watches.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "allocator.hpp"
#include "wordlist.hpp"

namespace {

struct Advice {
    std::uintptr_t start;
    std::size_t length;
    int advice;
    int error;  // 0 when taken
};
struct Range {
    std::uintptr_t start;
    std::size_t length;
};

// Fixed arrays: the C library may call these from inside malloc.
struct Record {
    bool watching = false;
    int refuseWith = 0;
    Advice advice[16];
    int adviceCount = 0;
    Range mapped[16];
    int mappedCount = 0;
    Range unmapped[16];
    int unmappedCount = 0;
};
Record record;

}  // namespace

extern "C" int madvise(void* start, std::size_t length, int advice) noexcept {
    int error = 0;
    if (record.watching && record.refuseWith != 0) {
        error = record.refuseWith;
    } else if (::syscall(SYS_madvise, start, length, advice) != 0) {
        error = errno;
    }
    if (record.watching && record.adviceCount < 16) {
        record.advice[record.adviceCount++] = {reinterpret_cast<std::uintptr_t>(start), length, advice, error};
    }
    errno = error;
    return error == 0 ? 0 : -1;
}

extern "C" void* mmap(void* start, std::size_t length, int protection, int flags, int fd, off_t offset) noexcept {
    const long result = ::syscall(SYS_mmap, start, length, protection, flags, fd, offset);
    if (result != -1 && record.watching && record.mappedCount < 16) {
        record.mapped[record.mappedCount++] = {static_cast<std::uintptr_t>(result), length};
    }
    return reinterpret_cast<void*>(result);
}

extern "C" int munmap(void* start, std::size_t length) noexcept {
    const long result = ::syscall(SYS_munmap, start, length);
    if (result == 0 && record.watching && record.unmappedCount < 16) {
        record.unmapped[record.unmappedCount++] = {reinterpret_cast<std::uintptr_t>(start), length};
    }
    return static_cast<int>(result);
}

namespace tolvek {
namespace {

constexpr std::size_t hugePage = GeneralPurposeAllocator::largeBlock;
const std::size_t smallPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

std::size_t roundUp(std::size_t length, std::size_t unit) { return (length + unit - 1) / unit * unit; }

// Watches the calls while it lives, refusing every piece of advice with
// `refuseWith` when that is not 0.
class Watch {
public:
    explicit Watch(int refuseWith = 0) {
        record = {};
        record.refuseWith = refuseWith;
        record.watching = true;
    }
    ~Watch() { record.watching = false; }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
};

const Advice* findAdvice(int advice) {
    for (int i = 0; i < record.adviceCount; ++i) {
        if (record.advice[i].advice == advice) return &record.advice[i];
    }
    return nullptr;
}

// Whether this kernel takes the advice at all: older ones refuse it.
bool kernelTakes(int advice) {
    void* page = ::mmap(nullptr, smallPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    const bool taken = ::madvise(page, smallPage, advice) == 0;
    ::munmap(page, smallPage);
    return taken;
}

// Everything mapped while watching was unmapped again, to the byte: the
// unmapped ranges tile the mapped ones exactly.
void expectUnmappedExactlyWhatWasMapped() {
    ASSERT_GE(record.mappedCount, 1);
    std::size_t mappedBytes = 0;
    std::size_t unmappedBytes = 0;
    for (int i = 0; i < record.mappedCount; ++i) mappedBytes += record.mapped[i].length;
    for (int u = 0; u < record.unmappedCount; ++u) {
        const Range& gone = record.unmapped[u];
        unmappedBytes += gone.length;
        bool inside = false;
        for (int m = 0; m < record.mappedCount; ++m) {
            const Range& was = record.mapped[m];
            inside = inside || (gone.start >= was.start && gone.start + gone.length <= was.start + was.length);
        }
        EXPECT_TRUE(inside) << "unmapped " << std::hex << gone.start << "+" << gone.length << " was never mapped";
        for (int v = u + 1; v < record.unmappedCount; ++v) {
            const Range& other = record.unmapped[v];
            EXPECT_TRUE(other.start >= gone.start + gone.length || gone.start >= other.start + other.length)
                << "unmapped twice";
        }
    }
    EXPECT_EQ(unmappedBytes, mappedBytes);
}

const std::size_t largeLengths[] = {hugePage, hugePage + 1, 3 * hugePage - 1, 11'292'649};

TEST(LargeBlockAdvice, BlockIsWholeHugePagesAndResidentWhenAcquired) {
    if (!kernelTakes(MADV_POPULATE_WRITE)) GTEST_SKIP() << "this kernel has no MADV_POPULATE_WRITE";
    for (const std::size_t length : largeLengths) {
        std::vector<unsigned char> resident(roundUp(length, smallPage) / smallPage);
        std::uintptr_t start = 0;
        int residentError = 0;
        {
            const Watch watch;
            auto block = acquireBlock(gpa, length);
            ASSERT_TRUE(block.has_value()) << length;
            start = reinterpret_cast<std::uintptr_t>(block->bytes().data());
            // Before anything touches it: the pages the block uses are there already.
            residentError = ::mincore(block->bytes().data(), length, resident.data());
        }
        EXPECT_EQ(start % hugePage, 0u) << length;
        ASSERT_EQ(residentError, 0);
        std::size_t missing = 0;
        for (const unsigned char page : resident) missing += (page & 1) == 0 ? 1 : 0;
        EXPECT_EQ(missing, 0u) << "pages not resident in a block of " << length;

        const Advice* huge = findAdvice(MADV_HUGEPAGE);
        ASSERT_NE(huge, nullptr);
        EXPECT_EQ(huge->start, start);
        EXPECT_EQ(huge->length, roundUp(length, hugePage)) << "the mapping is whole huge pages";
        expectUnmappedExactlyWhatWasMapped();
    }
}

// A kernel without the advice refuses it with EINVAL; one short of memory
// with ENOMEM or EAGAIN. The block is the same either way.
const int refusals[] = {EINVAL, ENOMEM, EAGAIN};

TEST(LargeBlockAdvice, RefusedAdviceStillGivesAUsableBlockReleasedExactly) {
    for (const int refusal : refusals) {
        for (const std::size_t length : largeLengths) {
            std::uintptr_t start = 0;
            unsigned char last = 0;
            {
                const Watch watch(refusal);
                auto block = acquireBlock(gpa, length);
                ASSERT_TRUE(block.has_value()) << length;
                start = reinterpret_cast<std::uintptr_t>(block->bytes().data());
                std::memset(block->bytes().data(), 0xa5, length);
                last = static_cast<unsigned char>(block->bytes()[length - 1]);
            }
            EXPECT_EQ(start % hugePage, 0u);
            EXPECT_EQ(last, 0xa5);
            ASSERT_NE(findAdvice(MADV_POPULATE_WRITE), nullptr) << "the refused path was not taken";
            EXPECT_EQ(findAdvice(MADV_POPULATE_WRITE)->error, refusal);
            expectUnmappedExactlyWhatWasMapped();
        }
    }
}

TEST(WorkingCopyAdvice, RefusedAdviceStillCopiesEveryByte) {
    const std::string_view list = builtinWordList();
    for (const int refusal : refusals) {
        bool same = false;
        {
            const Watch watch(refusal);
            const auto copy = makeWorkingCopy(gpa, list);
            ASSERT_TRUE(copy.has_value());
            same = copy->text() == list;
        }
        EXPECT_TRUE(same) << "refused with " << refusal;
        const Advice* read = findAdvice(MADV_POPULATE_READ);
        ASSERT_NE(read, nullptr) << "the refused path was not taken";
        EXPECT_EQ(read->error, refusal);
        expectUnmappedExactlyWhatWasMapped();
    }
}

// The advice takes whole pages only and refuses any other range, silently
// for the run; so the range must be the list's pages, rounded out.
TEST(WorkingCopyAdvice, ListPagesAreAskedForInWholePages) {
    if (!kernelTakes(MADV_POPULATE_READ)) GTEST_SKIP() << "this kernel has no MADV_POPULATE_READ";
    // Short lists in two pages of their own: one across the boundary, one
    // at the very start.
    auto* pages = static_cast<char*>(
        ::mmap(nullptr, 2 * smallPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    char* straddling = pages + smallPage - 2;
    std::memcpy(straddling, "ab|c|", 5);
    std::memcpy(pages, "a|b|", 4);

    const std::string_view lists[] = {builtinWordList(), {straddling, 5}, {pages, 4}};
    for (const std::string_view list : lists) {
        {
            const Watch watch;
            const auto copy = makeWorkingCopy(gpa, list);
            ASSERT_TRUE(copy.has_value());
            EXPECT_EQ(copy->text(), list);
        }
        const Advice* read = findAdvice(MADV_POPULATE_READ);
        ASSERT_NE(read, nullptr);
        const auto first = reinterpret_cast<std::uintptr_t>(list.data());
        EXPECT_EQ(read->start, first / smallPage * smallPage);
        EXPECT_EQ(read->start + read->length, roundUp(first + list.size(), smallPage));
        EXPECT_EQ(read->error, 0) << "the kernel refused the range";
    }
    ::munmap(pages, 2 * smallPage);
}

}  // namespace
}  // namespace tolvek
