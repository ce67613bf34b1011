/* The floor a run is held against: copy the built-in list into a fresh
 * block with malloc and memcpy, print 25 fixed lines in one write, free. */
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "lines.h"

extern const char tolvek_wordlist_bytes[TOLVEK_WORDLIST_SIZE];

int main(void) {
    char *copy = malloc(TOLVEK_WORDLIST_SIZE);
    if (copy == NULL) return 1;
    memcpy(copy, tolvek_wordlist_bytes, TOLVEK_WORDLIST_SIZE);
    /* The copy is never read; without this the compiler may drop it. */
    __asm__ volatile("" : : "r"(copy) : "memory");
    const size_t length = sizeof lines - 1;
    const ssize_t written = write(STDOUT_FILENO, lines, length);
    free(copy);
    return written == (ssize_t)length ? 0 : 1;
}
