/* Preloaded into the real executable by the tests, to give it fixed seed
   bytes and awkward write behaviour. Set through the environment:
     SHIM_SEED=<16 hex digits>   the 8 bytes arc4random_buf hands out, in order
     SHIM_RANDOM_FORBIDDEN=1     any call of arc4random_buf ends the process with 97
     SHIM_STDOUT_CHUNK=<n>       a write to fd 1 takes at most n bytes
     SHIM_STDOUT_EINTR=1         every other write to fd 1 fails with EINTR first
     SHIM_STDOUT_ERRNO=<n>       every write to fd 1 fails with errno n
     SHIM_STDERR_FAIL_CALL=<k>   the k-th write call to fd 2 fails with EIO
     SHIM_LOG=<path>             one line per write call: "fd bytes-asked" */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static long envNumber(const char* name) {
    const char* text = getenv(name);
    return text == NULL ? 0 : strtol(text, NULL, 10);
}

static void logCall(int fd, size_t count) {
    const char* path = getenv("SHIM_LOG");
    if (path == NULL) return;
    int log = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (log < 0) return;
    char line[64];
    int n = snprintf(line, sizeof line, "%d %zu\n", fd, count);
    syscall(SYS_write, log, line, (size_t)n);
    syscall(SYS_close, log);
}

void arc4random_buf(void* buffer, size_t size) {
    if (getenv("SHIM_RANDOM_FORBIDDEN") != NULL) _exit(97);
    const char* hex = getenv("SHIM_SEED");
    unsigned char* out = buffer;
    for (size_t i = 0; i < size; ++i) {
        unsigned int byte = 0;
        if (hex != NULL && strlen(hex) >= 2 * (i + 1)) sscanf(hex + 2 * i, "%2x", &byte);
        out[i] = (unsigned char)byte;
    }
}

ssize_t write(int fd, const void* buffer, size_t count) {
    static long stdoutCalls = 0;
    static long stderrCalls = 0;
    logCall(fd, count);
    if (fd == 1) {
        ++stdoutCalls;
        if (getenv("SHIM_STDOUT_EINTR") != NULL && stdoutCalls % 2 == 1) {
            errno = EINTR;
            return -1;
        }
        long forced = envNumber("SHIM_STDOUT_ERRNO");
        if (forced > 0) {
            errno = (int)forced;
            return -1;
        }
        long chunk = envNumber("SHIM_STDOUT_CHUNK");
        if (chunk > 0 && count > (size_t)chunk) count = (size_t)chunk;
    }
    if (fd == 2) {
        ++stderrCalls;
        if (stderrCalls == envNumber("SHIM_STDERR_FAIL_CALL")) {
            errno = EIO;
            return -1;
        }
    }
    return syscall(SYS_write, fd, buffer, count);
}
