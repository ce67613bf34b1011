/* The list file included as read-only data, placed as the product places it. */
#if defined(__APPLE__)
    .section __TEXT,__const
    .globl _bench_wordlist_bytes
    .p2align 6
_bench_wordlist_bytes:
    .incbin BENCH_WORDLIST_PATH
    .if (. - _bench_wordlist_bytes) != BENCH_WORDLIST_SIZE
    .error "word list size differs from the size the build recorded"
    .endif
#else
    .section .rodata.bench_wordlist, "a", @progbits
    .globl bench_wordlist_bytes
    .type bench_wordlist_bytes, @object
    .p2align 6
bench_wordlist_bytes:
    .incbin BENCH_WORDLIST_PATH
    .size bench_wordlist_bytes, . - bench_wordlist_bytes
    .if (. - bench_wordlist_bytes) != BENCH_WORDLIST_SIZE
    .error "word list size differs from the size the build recorded"
    .endif
    .section .note.GNU-stack, "", @progbits
#endif
