/* The best floor a run is held against: copy the built-in list into a
 * 2 MiB-aligned block of whole huge pages, advised for huge pages and
 * populated for writing before the copy, print 25 fixed lines in one write,
 * unmap. Built with TOLVEK_FLOOR_POPULATE_READ, it first populates the
 * list's own pages for reading: the best copy with ordinary memory access.
 * Linux only. */
#define _GNU_SOURCE
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

#include "lines.h"

extern const char tolvek_wordlist_bytes[TOLVEK_WORDLIST_SIZE];

#define HUGE_PAGE ((size_t)2 << 20)

int main(void) {
#ifdef TOLVEK_FLOOR_POPULATE_READ
    {
        const uintptr_t mask = (uintptr_t)sysconf(_SC_PAGESIZE) - 1;
        const uintptr_t first = (uintptr_t)tolvek_wordlist_bytes & ~mask;
        const uintptr_t end = ((uintptr_t)tolvek_wordlist_bytes + TOLVEK_WORDLIST_SIZE + mask) & ~mask;
        madvise((void *)first, end - first, MADV_POPULATE_READ);
    }
#endif
    const size_t length = (TOLVEK_WORDLIST_SIZE + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
    /* Map one huge page more than needed and trim it to a 2 MiB boundary. */
    const size_t span = length + HUGE_PAGE;
    char *raw = mmap(NULL, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return 1;
    char *copy = (char *)(((uintptr_t)raw + HUGE_PAGE - 1) & ~(uintptr_t)(HUGE_PAGE - 1));
    const size_t head = (size_t)(copy - raw);
    if (head != 0) munmap(raw, head);
    if (span - head - length != 0) munmap(copy + length, span - head - length);
    madvise(copy, length, MADV_HUGEPAGE);
    madvise(copy, length, MADV_POPULATE_WRITE);

    memcpy(copy, tolvek_wordlist_bytes, TOLVEK_WORDLIST_SIZE);
    /* The copy is never read; without this the compiler may drop it. */
    __asm__ volatile("" : : "r"(copy) : "memory");
    const size_t count = sizeof lines - 1;
    const ssize_t written = write(STDOUT_FILENO, lines, count);
    munmap(copy, length);
    return written == (ssize_t)count ? 0 : 1;
}
