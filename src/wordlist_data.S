/* The list file, included unchanged as read-only data. */
#if defined(__APPLE__)
    .section __TEXT,__const
    .globl _tolvek_wordlist_bytes
    .p2align 6
_tolvek_wordlist_bytes:
    .incbin TOLVEK_WORDLIST_PATH
    .if (. - _tolvek_wordlist_bytes) != TOLVEK_WORDLIST_SIZE
    .error "word list size differs from the size the build recorded"
    .endif
#else
    .section .rodata.tolvek_wordlist, "a", @progbits
    .globl tolvek_wordlist_bytes
    .type tolvek_wordlist_bytes, @object
    .p2align 6
tolvek_wordlist_bytes:
    .incbin TOLVEK_WORDLIST_PATH
    .size tolvek_wordlist_bytes, . - tolvek_wordlist_bytes
    .if (. - tolvek_wordlist_bytes) != TOLVEK_WORDLIST_SIZE
    .error "word list size differs from the size the build recorded"
    .endif
    .section .note.GNU-stack, "", @progbits
#endif
