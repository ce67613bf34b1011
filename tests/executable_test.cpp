// The real executable as a user meets it: real pipes, closed descriptors, a
// reader that went away, a full device, and writes that stop part-way.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support.hpp"
#include "wordlist.hpp"

// The parent's environment, copied into each child's environment and handed unchanged to the child
// in the blocked-write test.
extern char** environ;

namespace tolvek {
namespace {

using testing::splitLines;

// How launch sets up one of the child's standard streams before exec: a pipe the test reads, a
// closed descriptor, /dev/full whose writes fail with ENOSPC, the write end of a pipe whose read
// end is already closed, or a truncated regular file.
enum class Stream { capture, closed, devFull, brokenPipe, file };

// One run of the executable; the tests set only the fields that differ from a plain run that
// captures both streams, with no limits and no filter.
struct Launch {
    std::vector<std::string> args;      // after argument 0
    // Becomes argv[0]; the help tests use it to show that the usage text follows the invocation
    // name, including an empty one.
    std::string argument0 = "tolvek";
    bool noArguments = false;           // argc 0: not even argument 0
    Stream out = Stream::capture;
    Stream err = Stream::capture;
    bool sharedBrokenPipe = false;      // stdout and stderr both to one reader-less pipe
    std::vector<std::string> env;       // extra NAME=value, with the shim preloaded when not empty
    std::string outFile;                // for Stream::file: a regular file, truncated
    std::string errFile;
    rlim_t fileSizeLimit = RLIM_INFINITY;  // RLIMIT_FSIZE of the child
    rlim_t addressSpaceLimit = RLIM_INFINITY;  // RLIMIT_AS of the child
    // Zero installs no filter at all; any other value is answered, masked to the seccomp data
    // bits, to every getrandom call.
    int refuseGetrandom = 0;            // errno a seccomp filter answers getrandom with
};

// What launch saw: when the child exited, exited is true and status holds its exit code; otherwise
// signal holds the terminating signal and status stays -1.
struct Finished {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

// Reads until end of file, or until a read error other than EINTR, and returns whatever arrived
// before that.
std::string readAll(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
}

// Copies the parent's environment; only when extra settings are given are the shim preload and the
// sanitizer options added, ahead of the extras.
std::vector<std::string> childEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    if (!extra.empty()) {
        env.emplace_back(std::string("LD_PRELOAD=") + TOLVEK_SHIM);
        // A sanitizer runtime wants to come first; the shim must come first here.
        env.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1");
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

#if defined(__x86_64__)
// The filter checks the architecture first so that a system call number from another ABI is never
// compared against this one's getrandom.
constexpr std::uint32_t nativeArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t nativeArch = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture for this machine"
#endif

// A BPF instruction with no jump; jumpIfEqual's two offsets count the instructions to skip after
// the next one when the accumulator equals k or not.
constexpr sock_filter statement(std::uint32_t code, std::uint32_t k) {
    return {static_cast<std::uint16_t>(code), 0, 0, k};
}
constexpr sock_filter jumpIfEqual(std::uint32_t k, std::uint8_t ifEqual, std::uint8_t otherwise) {
    return {BPF_JMP | BPF_JEQ | BPF_K, ifEqual, otherwise, k};
}

// A seccomp filter that answers getrandom with `error` and lets every other
// call through, as a sandbox that refuses the call does.
std::array<sock_filter, 7> getrandomRefusal(int error) {
    // Load arch; on a match skip one instruction to the number load, otherwise fall into the
    // allow. Load the call number; getrandom runs the next instruction, which returns the errno,
    // and any other number skips it to the final allow.
    return {
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        jumpIfEqual(nativeArch, 1, 0),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        jumpIfEqual(SYS_getrandom, 0, 1),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)),
        statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
}

// Child side: point `target` at what `how` asks for.
void arrange(int target, Stream how, int capturePipe, int brokenPipe, const std::string& file) {
    // dup2 makes target refer to the chosen file; descriptors opened here are closed again so only
    // target keeps them.
    switch (how) {
        case Stream::capture: ::dup2(capturePipe, target); break;
        case Stream::closed: ::close(target); break;
        case Stream::devFull: {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, target);
            ::close(full);
            break;
        }
        case Stream::brokenPipe: ::dup2(brokenPipe, target); break;
        case Stream::file: {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, target);
            ::close(fd);
            break;
        }
    }
}

Finished launch(const Launch& how) {
    int outPipe[2], errPipe[2], deadPipe[2];
    // deadPipe keeps only its write end: its read end is closed before fork, so no process ever
    // holds a reader and writes to it fail with EPIPE or raise SIGPIPE.
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0 || ::pipe(deadPipe) != 0) std::abort();
    ::close(deadPipe[0]);  // the reader is gone before the writer starts

    std::vector<std::string> argStorage{how.argument0};
    argStorage.insert(argStorage.end(), how.args.begin(), how.args.end());
    std::vector<char*> argv;
    // With noArguments, argv holds only the terminating null, so the program starts with argc 0
    // and has no argument 0.
    if (!how.noArguments) {
        for (auto& a : argStorage) argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> envStorage = childEnvironment(how.env);
    std::vector<char*> envp;
    for (auto& e : envStorage) envp.push_back(e.data());
    envp.push_back(nullptr);

    // Built in the parent before fork, so between fork and exec the child only has to make system
    // calls.
    auto filter = getrandomRefusal(how.refuseGetrandom);
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};

    const pid_t child = ::fork();
    if (child == 0) {
        arrange(1, how.out, outPipe[1], deadPipe[1], how.outFile);
        // sharedBrokenPipe overrides err and sends standard error to the same reader-less pipe as
        // standard output.
        arrange(2, how.sharedBrokenPipe ? Stream::brokenPipe : how.err, errPipe[1], deadPipe[1], how.errFile);
        const rlimit limit{how.fileSizeLimit, how.fileSizeLimit};
        // Exit codes 125 to 127 mark a failure of the harness's own setup or exec, apart from the
        // statuses 0 and 1 the tests expect from the program.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        const rlimit space{how.addressSpaceLimit, how.addressSpaceLimit};
        if (::setrlimit(RLIMIT_AS, &space) != 0) ::_exit(126);
        // An unprivileged process may install a seccomp filter only after setting no_new_privs;
        // the filter goes in after the limits and stays in force across execve.
        if (how.refuseGetrandom != 0 && (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                                         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)) {
            ::_exit(125);
        }
        // Closes the original pipe descriptors now that 1 and 2 hold duplicates; the fd > 2 guard
        // keeps a pipe end numbered 0, 1 or 2 from closing a standard stream just set up.
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], deadPipe[1]}) {
            if (fd > 2) ::close(fd);
        }
        ::execve(TOLVEK_EXE, argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    ::close(deadPipe[1]);
    // The parent's write ends are closed just above, so each read reaches end of file once the
    // child has closed its own.
    Finished done;
    // Standard error is drained on its own thread while this thread drains standard output, so a
    // child that fills one pipe while the test waits on the other cannot block.
    std::thread errReader([&] { done.err = readAll(errPipe[0]); });
    done.out = readAll(outPipe[0]);
    errReader.join();
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    int status = 0;
    // Retries only on EINTR; the wait comes after both pipes are read, because a child writing
    // more than a pipe holds would not exit before then.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    done.exited = WIFEXITED(status);
    if (done.exited) done.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) done.signal = WTERMSIG(status);
    return done;
}

std::string shimLogPath() {
    // mkstemp replaces the six X characters with a unique suffix and creates the file; only the
    // path is kept, for the shim to write its log to.
    char path[] = "/tmp/tolvek-shim-log-XXXXXX";
    const int fd = ::mkstemp(path);
    ::close(fd);
    return path;
}

std::size_t stdoutWriteCalls(const std::string& log) {
    std::size_t calls = 0;
    // Each log line names the descriptor first, as "2 16" in OverflowReportThenTrace, so lines
    // starting with "1 " are calls on standard output.
    for (const auto& line : splitLines(testing::readFile(log))) if (line.rfind("1 ", 0) == 0) ++calls;
    return calls;
}

// Default settings: 25 lines of 22 to 32 bytes around a four-digit number.
void expectDefaultLines(const std::string& output) {
    const auto lines = splitLines(output);
    ASSERT_EQ(lines.size(), 25u);
    for (const auto& line : lines) {
        EXPECT_GE(line.size(), 22u) << line;
        EXPECT_LE(line.size(), 32u) << line;
        bool hasNumber = false;
        // Looks for a dot, four digits with a non-zero first digit and another dot, so the number
        // lies in 1000 to 9999; starting at 1 keeps the opening dot off the first byte, and i + 5
        // < size keeps the closing dot within the line.
        for (std::size_t i = 1; i + 5 < line.size(); ++i) {
            if (line[i] != '.' || line[i + 5] != '.') continue;
            bool digits = line[i + 1] >= '1' && line[i + 1] <= '9';
            for (std::size_t k = i + 2; k <= i + 4; ++k) digits = digits && line[k] >= '0' && line[k] <= '9';
            hasNumber = hasNumber || digits;
        }
        EXPECT_TRUE(hasNumber) << line;
    }
}

TEST(Executable, DefaultRunWritesOnceAndSucceeds) {
    const std::string log = shimLogPath();
    const auto done = launch({.env = {"SHIM_LOG=" + log}});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.err, "");
    expectDefaultLines(done.out);
    // All 25 lines leave standard output in a single write call.
    EXPECT_EQ(stdoutWriteCalls(log), 1u);
    ::unlink(log.c_str());
}

TEST(Executable, WithoutAnyArgumentUsesDefaults) {
    // argc 0, not even an invocation name, still gives the default run.
    const auto done = launch({.noArguments = true});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 0);
    expectDefaultLines(done.out);
}

TEST(Executable, SameSeedGivesTheSeamsBytes) {
    const std::vector<std::string> args = {"24", "12", "-", "+"};
    // The seam runs the same code in process with the eight given seed bytes; SHIM_SEED hands the
    // executable the same eight bytes in hex, so the two outputs must match byte for byte.
    const auto seam = testing::runThroughSeam(args, builtinWordList(), {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_TRUE(seam.outcome.has_value());
    ASSERT_FALSE(seam.output.empty());
    const auto done = launch({.args = args, .env = {"SHIM_SEED=0102030405060708"}});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.out, seam.output);
}

TEST(Executable, PartialAndInterruptedWritesDeliverEveryByte) {
    const std::vector<std::string> args = {"40", "10", "|", " "};
    const auto seam = testing::runThroughSeam(args, builtinWordList(), {9, 9, 9, 9, 9, 9, 9, 9});
    ASSERT_TRUE(seam.outcome.has_value());
    const std::string log = shimLogPath();
    const auto done = launch({.args = args,
                              .env = {"SHIM_SEED=0909090909090909", "SHIM_STDOUT_CHUNK=7", "SHIM_STDOUT_EINTR=1",
                                      "SHIM_LOG=" + log}});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.err, "");
    EXPECT_EQ(done.out, seam.output);
    // (size + 6) / 7 rounds up to the number of 7-byte pieces; for 100 bytes that is 15 pieces, so
    // at least 30 calls are expected, two per piece.
    EXPECT_GE(stdoutWriteCalls(log), 2 * ((seam.output.size() + 6) / 7));
    ::unlink(log.c_str());
}

TEST(Executable, NothingAcceptedMakesNoWriteCall) {
    const std::string log = shimLogPath();
    // A maximum and minimum of 4 accept no line, so the program never writes, and a closed
    // standard output leaves status 0 and no report.
    const auto done = launch({.args = {"4", "4"}, .out = Stream::closed, .env = {"SHIM_LOG=" + log}});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.err, "");
    EXPECT_EQ(stdoutWriteCalls(log), 0u);
    ::unlink(log.c_str());
}

TEST(Executable, WriteFailuresAreReported) {
    struct Row {
        Stream out;
        std::string report;
    };
    // Each way the single write of a plain run can fail maps to a named report on standard error,
    // followed by a trace that starts in run.cpp; the text uses bare newlines only.
    for (const Row& row : {Row{Stream::closed, "error: NotOpenForWriting\n"}, Row{Stream::devFull, "error: NoSpaceLeft\n"},
                           Row{Stream::brokenPipe, "error: BrokenPipe\n"}}) {
        const auto done = launch({.out = row.out});
        ASSERT_TRUE(done.exited) << row.report << " killed by signal " << done.signal;
        EXPECT_EQ(done.status, 1);
        EXPECT_EQ(done.err.substr(0, row.report.size()), row.report);
        EXPECT_NE(done.err.find("\n  at src/run.cpp:"), std::string::npos) << "trace follows:\n" << done.err;
        EXPECT_EQ(done.err.find('\r'), std::string::npos);
    }
}

// Every error of the final write has its name; one without a name of its
// own is Unexpected. The shim makes each write to fd 1 fail with the errno.
TEST(Executable, EveryWriteErrorHasItsName) {
    struct Row {
        int error;
        std::string_view name;
    };
    const std::vector<Row> rows = {
        {EPERM, "AccessDenied"},     {EACCES, "AccessDenied"},   {ENOENT, "ProcessNotFound"},
        {EIO, "InputOutput"},        {ENXIO, "NoDevice"},        {EBADF, "NotOpenForWriting"},
        {EBUSY, "DeviceBusy"},       {EINVAL, "InvalidArgument"}, {EFBIG, "FileTooBig"},
        {ENOSPC, "NoSpaceLeft"},     {EPIPE, "BrokenPipe"},      {EAGAIN, "WouldBlock"},
        {EMSGSIZE, "MessageTooBig"}, {ECONNRESET, "ConnectionResetByPeer"}, {EDQUOT, "DiskQuota"},
        {EROFS, "Unexpected"},       {EDESTADDRREQ, "Unexpected"},
    };
    for (const Row& row : rows) {
        const auto done = launch({.env = {"SHIM_STDOUT_ERRNO=" + std::to_string(row.error)}});
        ASSERT_TRUE(done.exited) << row.name;
        EXPECT_EQ(done.status, 1) << row.name;
        EXPECT_EQ(done.out, "");
        const std::string report = "error: " + std::string(row.name) + "\n";
        EXPECT_EQ(done.err.substr(0, report.size()), report) << "errno " << row.error << ":\n" << done.err;
        // The trace is what follows the report; min keeps substr in range when standard error is
        // shorter than the report.
        const auto trace = splitLines(done.err.substr(std::min(report.size(), done.err.size())));
        ASSERT_FALSE(trace.empty());
        EXPECT_NE(trace.front().find("src/run.cpp"), std::string::npos) << "the write is where it arose";
    }
}

// A file-size limit makes the write fail with EFBIG instead of killing the
// process with SIGXFSZ: reported on standard output's side, dropped on
// standard error's, where it must not change the status.
TEST(Executable, FileSizeLimitIsAFailureNotADeath) {
    char dir[] = "/tmp/tolvek-fsize-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/out";
    const std::string err = std::string(dir) + "/err";

    // Only standard output goes to the limited file: its first 10 bytes land and the next write
    // fails with EFBIG, reported in the 18 bytes of "error: FileTooBig\n" on the captured standard
    // error.
    const auto generated = launch({.out = Stream::file, .outFile = out, .fileSizeLimit = 10});
    ASSERT_TRUE(generated.exited) << "killed by signal " << generated.signal;
    EXPECT_EQ(generated.status, 1);
    EXPECT_EQ(generated.err.substr(0, 18), "error: FileTooBig\n") << generated.err;
    EXPECT_EQ(testing::readFile(out).size(), 10u) << "the bytes before the limit stay written";

    struct Row {
        std::vector<std::string> args;
        int status;
    };
    // With standard error as the limited file, help keeps status 0 and the overflow keeps status
    // 1, and in both the text is cut at 10 bytes.
    for (const Row& row : {Row{{"-h"}, 0}, Row{{"18446744073709551616"}, 1}}) {
        const auto done = launch({.args = row.args, .err = Stream::file, .errFile = err, .fileSizeLimit = 10});
        ASSERT_TRUE(done.exited) << row.args[0] << ": killed by signal " << done.signal;
        EXPECT_EQ(done.status, row.status) << row.args[0];
        EXPECT_EQ(done.out, "");
        EXPECT_EQ(testing::readFile(err).size(), 10u) << row.args[0];
    }
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    ::rmdir(dir);
}

TEST(Executable, BothStreamsToAGoneReaderStillEndWithStatusOne) {
    // With both streams on the reader-less pipe nothing can be reported, yet the run ends with
    // status 1 rather than death by SIGPIPE.
    const auto done = launch({.out = Stream::brokenPipe, .sharedBrokenPipe = true});
    ASSERT_TRUE(done.exited) << "killed by signal " << done.signal;
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err, "");
}

TEST(Executable, OverflowReportThenTrace) {
    for (const auto& args : {std::vector<std::string>{"18446744073709551616"},
                             std::vector<std::string>{"-h", "18446744073709551616"}}) {
        const std::string log = shimLogPath();
        const auto done = launch({.args = args, .env = {"SHIM_LOG=" + log}});
        ASSERT_TRUE(done.exited);
        EXPECT_EQ(done.status, 1);
        EXPECT_EQ(done.out, "");
        // The report line leaves in one write call.
        EXPECT_EQ(splitLines(testing::readFile(log)).at(0), "2 16");
        ::unlink(log.c_str());
        // "error: Overflow\n" is 16 bytes, the count the log records for the single call on
        // descriptor 2.
        ASSERT_GE(done.err.size(), 16u);
        EXPECT_EQ(done.err.substr(0, 16), "error: Overflow\n");
        const auto trace = splitLines(done.err.substr(16));
        ASSERT_GE(trace.size(), 3u) << done.err;
        // The trace runs outward from config.cpp, where the overflow arose, and every line has the
        // same two-space "at src/" form.
        EXPECT_NE(trace.front().find("src/config.cpp"), std::string::npos) << "first the place it arose";
        for (const auto& line : trace) EXPECT_EQ(line.rfind("  at src/", 0), 0u) << line;
        EXPECT_EQ(done.err.find("Usage"), std::string::npos);
    }
}

TEST(Executable, OverflowWithStandardErrorClosed) {
    // With nowhere to report the overflow, the status is still 1.
    const auto done = launch({.args = {"99999999999999999999"}, .err = Stream::closed});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.out, "");
}

TEST(Executable, HelpTakesNoRandomnessAndPrintsTheUsage) {
    struct Row {
        std::string argument0;
        std::string option;
        std::string file;
    };
    // Each of the three invocation names, plain, a path with a space, and empty, has its own
    // fixture, and "-?" shares the plain one with "-h"; the trailing "40" and "x" change nothing
    // that is printed.
    for (const Row& row : {Row{"tolvek", "-h", "usage-tolvek.txt"}, Row{"/opt/pass tools/bin/tolvek", "--help", "usage-path.txt"},
                           Row{"", "/?", "usage-empty.txt"}, Row{"tolvek", "-?", "usage-tolvek.txt"}}) {
        const auto done = launch({.args = {row.option, "40", "x"}, .argument0 = row.argument0,
                                  .env = {"SHIM_RANDOM_FORBIDDEN=1"}});
        ASSERT_TRUE(done.exited);
        EXPECT_EQ(done.status, 0) << "97 means randomness was drawn";
        EXPECT_EQ(done.out, "");
        EXPECT_EQ(done.err, testing::readFixture(row.file));
    }
}

TEST(Executable, HelpOptionElsewhereGenerates) {
    for (const auto& args : {std::vector<std::string>{"30", "-h"}, std::vector<std::string>{"-H"},
                             std::vector<std::string>{"--HELP"}}) {
        // Help counts only as the first argument and only in lower case; otherwise the run
        // generates its 25 lines.
        const auto done = launch({.args = args});
        ASSERT_TRUE(done.exited);
        EXPECT_EQ(done.status, 0);
        EXPECT_EQ(done.err, "");
        EXPECT_EQ(splitLines(done.out).size(), 25u);
    }
}

TEST(Executable, HelpWithStandardErrorClosedStillSucceeds) {
    // With standard error closed the usage goes nowhere, and help still ends with status 0.
    const auto done = launch({.args = {"-h"}, .err = Stream::closed});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.out, "");
}

TEST(Executable, FailedFirstPrintLeavesTheSecondWhole) {
    // The second write of the first print fails: its first piece stays, the
    // rest of it is dropped, and the second print arrives whole.
    const std::string usage = testing::readFixture("usage-tolvek.txt");
    // firstPiece is where the first print's second write would begin and secondPrint is where the
    // second print starts; the expected text joins what came before the failed call to the whole
    // second print.
    const std::size_t firstPiece = usage.find("tolvek [NUMBER_1");
    const std::size_t secondPrint = usage.find("Tip: ");
    ASSERT_NE(firstPiece, std::string::npos);
    const auto done = launch({.args = {"-h"}, .env = {"SHIM_STDERR_FAIL_CALL=2"}});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 0);
    EXPECT_EQ(done.err, usage.substr(0, firstPiece) + usage.substr(secondPrint));
}

// The C library's arc4random_buf aborts when getrandom is refused and hangs
// on EINTR. A refused getrandom falls back to /dev/urandom, without a word.
TEST(Executable, RefusedGetrandomFallsBackToTheDevice) {
    // EINTR is among the refusals, so an interrupted getrandom must fall back rather than hang.
    for (const int error : {EPERM, EAGAIN, EFAULT, ENOSYS, EINTR}) {
        const auto done = launch({.refuseGetrandom = error});
        ASSERT_TRUE(done.exited) << "errno " << error << ": killed by signal " << done.signal;
        EXPECT_EQ(done.status, 0) << "errno " << error;
        EXPECT_EQ(done.err, "") << "errno " << error;
        expectDefaultLines(done.out);
    }
}

// Neither getrandom nor the device: a reported failure at the seeding,
// before anything reaches standard output. A regular file in the device's
// place is no source either.
TEST(Executable, NoRandomnessAnywhereIsAReportedFailure) {
    char path[] = "/tmp/tolvek-not-a-device-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    // Eight bytes, as many as a seed in the seam tests, so the file is rejected for not being a
    // device and not for being short.
    ASSERT_EQ(::write(fd, "01234567", 8), 8);
    ::close(fd);
    struct Row {
        int getrandomError;
        std::string device;
    };
    // Each row refuses getrandom with a different errno and takes the device away, either by an
    // errno on opening it or by a path swapped for the regular file.
    for (const Row& row : {Row{EPERM, "SHIM_URANDOM_ERRNO=" + std::to_string(EACCES)},
                           Row{EINTR, "SHIM_URANDOM_ERRNO=" + std::to_string(ENOENT)},
                           Row{ENOSYS, std::string("SHIM_URANDOM_PATH=") + path}}) {
        const auto done = launch({.env = {row.device}, .refuseGetrandom = row.getrandomError});
        ASSERT_TRUE(done.exited) << row.device << ": killed by signal " << done.signal;
        EXPECT_EQ(done.status, 1) << row.device;
        EXPECT_EQ(done.out, "") << row.device;
        const std::string report = "error: Unexpected\n";
        ASSERT_EQ(done.err.substr(0, report.size()), report) << row.device << ":\n" << done.err;
        const auto trace = splitLines(done.err.substr(report.size()));
        // Exactly two trace lines: the failure arises in run itself and passes only through main.
        ASSERT_EQ(trace.size(), 2u) << done.err;
        EXPECT_TRUE(testing::isTracePlace(trace[0], "src/run.cpp", "tolvek::run")) << trace[0];
        EXPECT_TRUE(testing::isTracePlace(trace[1], "src/run.cpp", "tolvek::main")) << trace[1];
    }
    ::unlink(path);
}

// getrandom interrupted before it gives anything, and giving fewer bytes than
// asked: repeated until the seed is whole, the same bytes as in one call.
TEST(Executable, InterruptedAndShortGetrandomStillGivesTheSeed) {
    const std::vector<std::string> args = {"30", "20"};
    const auto seam = testing::runThroughSeam(args, builtinWordList(), {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 7, 8});
    ASSERT_TRUE(seam.outcome.has_value());
    for (const std::vector<std::string>& bend :
         {std::vector<std::string>{"SHIM_GETRANDOM_EINTR=5"}, std::vector<std::string>{"SHIM_GETRANDOM_CHUNK=3"},
          std::vector<std::string>{"SHIM_GETRANDOM_EINTR=2", "SHIM_GETRANDOM_CHUNK=1"}}) {
        auto env = bend;
        env.push_back("SHIM_SEED=a1b2c3d4e5f60708");
        // The device, if it were read instead, would give other lines.
        env.push_back("SHIM_URANDOM_ERRNO=" + std::to_string(EACCES));
        const auto done = launch({.args = args, .env = env});
        ASSERT_TRUE(done.exited) << bend[0];
        EXPECT_EQ(done.status, 0) << bend[0] << ": " << done.err;
        EXPECT_EQ(done.out, seam.output) << bend[0];
    }
}

// The SIGXFSZ handler is a mend of ours: refused, the run goes on with the
// signal's default action. SIGPIPE's handler is needed for a correct report,
// and a refusal there is a broken invariant.
TEST(Executable, RefusedSignalHandlers) {
    char dir[] = "/tmp/tolvek-sigaction-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string out = std::string(dir) + "/out";
    const std::string refuseFileSize = "SHIM_SIGACTION_REFUSE=" + std::to_string(SIGXFSZ);

    // With no file-size limit, a refused SIGXFSZ handler changes nothing in a plain run.
    const auto plain = launch({.env = {refuseFileSize}});
    ASSERT_TRUE(plain.exited) << "killed by signal " << plain.signal;
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    expectDefaultLines(plain.out);

    // With the handler refused and a 10-byte limit, the write past the limit raises SIGXFSZ, whose
    // default action ends the process before any report.
    const auto limited = launch({.out = Stream::file, .env = {refuseFileSize}, .outFile = out, .fileSizeLimit = 10});
    EXPECT_FALSE(limited.exited);
    EXPECT_EQ(limited.signal, SIGXFSZ) << "the default action";
    EXPECT_EQ(limited.err, "");

    // A refused SIGPIPE handler is a panic: the message names the place in platform.cpp, and the
    // process aborts before any output.
    const auto pipe = launch({.env = {"SHIM_SIGACTION_REFUSE=" + std::to_string(SIGPIPE)}});
    EXPECT_FALSE(pipe.exited);
    EXPECT_EQ(pipe.signal, SIGABRT);
    EXPECT_EQ(pipe.out, "");
    EXPECT_EQ(pipe.err.rfind("panic: sigaction for SIGPIPE failed at src/platform.cpp:", 0), 0u) << pipe.err;
    ::unlink(out.c_str());
    ::rmdir(dir);
}

// A write that takes no byte and reports no error would leave the output cut
// short without a word; it is a failure without a name of its own.
TEST(Executable, WriteThatTakesNothingIsUnexpected) {
    const auto done = launch({.env = {"SHIM_STDOUT_NOTHING=1"}});
    ASSERT_TRUE(done.exited);
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.out, "");
    // "error: Unexpected\n" is 18 bytes.
    EXPECT_EQ(done.err.substr(0, 18), "error: Unexpected\n") << done.err;
}

// Too little address space for the working copy: the trace names every
// place the failure passed, each function by its qualified name alone.
TEST(Executable, OutOfMemoryTraceNamesEveryPlace) {
#if defined(TOLVEK_SANITIZED)
    GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
#endif
    // rlim_t{20} << 20 is 20 MiB of address space, too little for the working copy outside a
    // sanitized build.
    const auto done = launch({.addressSpaceLimit = rlim_t{20} << 20});
    ASSERT_TRUE(done.exited) << "killed by signal " << done.signal;
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.out, "");
    const std::vector<std::pair<std::string, std::string>> places = {
        {"src/allocator.cpp", "tolvek::acquireBlock"},     {"src/allocator.hpp", "tolvek::allocPrint"},
        {"src/wordlist.cpp", "tolvek::makeWorkingCopy"}, {"src/run.cpp", "tolvek::run"},
        {"src/run.cpp", "tolvek::main"},
    };
    const auto lines = splitLines(done.err);
    // One report line plus exactly the five trace lines, listed innermost first, and nothing else.
    ASSERT_EQ(lines.size(), 1 + places.size()) << done.err;
    EXPECT_EQ(lines[0], "error: OutOfMemory");
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_TRUE(testing::isTracePlace(lines[i + 1], places[i].first, places[i].second)) << lines[i + 1];
    }
}

TEST(Executable, BlockedWriteInterruptedBySignalsDeliversEveryByte) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A small, nearly full pipe makes the final write block until read.
    const int size = ::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
    ASSERT_GE(size, 4096);
    const std::string prefill(static_cast<std::size_t>(size) - 100, 'x');
    ASSERT_EQ(::write(pipeFds[1], prefill.data(), prefill.size()), static_cast<ssize_t>(prefill.size()));

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        // A plain run with the test's own environment, with no shim and nothing redirected but
        // standard output.
        char* argv[] = {const_cast<char*>("tolvek"), nullptr};
        ::execve(TOLVEK_EXE, argv, environ);
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    // Once it is blocked in the write, interrupt it from outside, repeatedly.
    const std::string wchan = "/proc/" + std::to_string(child) + "/wchan";
    bool blocked = false;
    // Polls the child's wait channel every 10 ms, for up to about 10 s, until it shows the
    // kernel's pipe_write.
    for (int i = 0; i < 1000 && !blocked; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        blocked = testing::readFile(wchan).find("pipe_write") != std::string::npos;
    }
    EXPECT_TRUE(blocked) << "the write never blocked";
    // SIGPIPE sent from outside, five times and 20 ms apart, interrupts the blocked write; the run
    // must survive each signal and resume the write.
    for (int i = 0; i < 5 && blocked; ++i) {
        ::kill(child, SIGPIPE);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string received;
    char chunk[64];
    // Drains the pipe in 64-byte reads with a 1 ms pause until end of file, which comes when the
    // child exits and its write end closes.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], chunk, sizeof chunk);
        if (n <= 0) break;
        received.append(chunk, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The prefill must come back untouched, followed by a complete default output.
    ASSERT_EQ(received.substr(0, prefill.size()), prefill);
    expectDefaultLines(received.substr(prefill.size()));
}

}  // namespace
}  // namespace tolvek
