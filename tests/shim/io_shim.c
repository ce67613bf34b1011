/* Preloaded into the real executable by the tests, to give it fixed seed
   bytes and awkward system calls. Set through the environment:
     SHIM_SEED=<16 hex digits>   the bytes getrandom hands out, in order
                                 (without it, getrandom goes to the kernel)
     SHIM_RANDOM_FORBIDDEN=1     a call of getrandom, or an open of
                                 /dev/urandom, ends the process with 97
     SHIM_GETRANDOM_EINTR=<k>    the first k getrandom calls fail with EINTR
     SHIM_GETRANDOM_CHUNK=<n>    a getrandom call gives at most n bytes
     SHIM_URANDOM_ERRNO=<n>      opening /dev/urandom fails with errno n
     SHIM_URANDOM_PATH=<path>    opening /dev/urandom opens this instead
     SHIM_SIGACTION_REFUSE=<s>   sigaction for signal s fails with EINVAL
     SHIM_STDOUT_CHUNK=<n>       a write to fd 1 takes at most n bytes
     SHIM_STDOUT_EINTR=1         every other write to fd 1 fails with EINTR first
     SHIM_STDOUT_ERRNO=<n>       every write to fd 1 fails with errno n
     SHIM_STDOUT_NOTHING=1       every write to fd 1 takes no byte and gives 0
     SHIM_STDERR_FAIL_CALL=<k>   the k-th write call to fd 2 fails with EIO
     SHIM_LOG=<path>             one line per write call: "fd bytes-asked" */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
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

ssize_t getrandom(void* buffer, size_t size, unsigned int flags) {
    static long calls = 0;
    static size_t served = 0;
    if (getenv("SHIM_RANDOM_FORBIDDEN") != NULL) _exit(97);
    if (++calls <= envNumber("SHIM_GETRANDOM_EINTR")) {
        errno = EINTR;
        return -1;
    }
    long chunk = envNumber("SHIM_GETRANDOM_CHUNK");
    if (chunk > 0 && size > (size_t)chunk) size = (size_t)chunk;
    const char* hex = getenv("SHIM_SEED");
    if (hex == NULL) return syscall(SYS_getrandom, buffer, size, flags);
    unsigned char* out = buffer;
    for (size_t i = 0; i < size; ++i, ++served) {
        unsigned int byte = 0;
        if (strlen(hex) >= 2 * (served + 1)) sscanf(hex + 2 * served, "%2x", &byte);
        out[i] = (unsigned char)byte;
    }
    return (ssize_t)size;
}

static int openShimmed(const char* path, int flags, mode_t mode) {
    if (strcmp(path, "/dev/urandom") == 0) {
        if (getenv("SHIM_RANDOM_FORBIDDEN") != NULL) _exit(97);
        long forced = envNumber("SHIM_URANDOM_ERRNO");
        if (forced > 0) {
            errno = (int)forced;
            return -1;
        }
        const char* instead = getenv("SHIM_URANDOM_PATH");
        if (instead != NULL) path = instead;
    }
    return (int)syscall(SYS_openat, AT_FDCWD, path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return openShimmed(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
    va_end(rest);
    return openShimmed(path, flags, mode);
}

int sigaction(int signal, const struct sigaction* action, struct sigaction* previous) {
    if (action != NULL && signal == envNumber("SHIM_SIGACTION_REFUSE")) {
        errno = EINVAL;
        return -1;
    }
    int (*next)(int, const struct sigaction*, struct sigaction*) = NULL;
    *(void**)&next = dlsym(RTLD_NEXT, "sigaction");
    return next(signal, action, previous);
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
        if (getenv("SHIM_STDOUT_NOTHING") != NULL) return 0;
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
