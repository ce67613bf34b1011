/* The best floor a run is held against: copy the built-in list into a
 * 2 MiB-aligned block of whole huge pages, advised for huge pages and
 * populated for writing before the copy, print 25 fixed lines in one write,
 * unmap. Linux only. */
#define _GNU_SOURCE
#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

#include "lines.h"

extern const char tolvek_wordlist_bytes[TOLVEK_WORDLIST_SIZE];

#define HUGE_PAGE ((size_t)2 << 20)

int main(void) {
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
