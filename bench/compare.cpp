// Runs a command A and one or more reference commands in turn and reports
// wall time and peak memory of each, and the median of the pairwise ratios
// of A to each reference. It only reports: no figure, however far off, makes
// it fail; a command that fails does.
//
//   tolvek_bench_compare [--runs N] [--warmup N] [--list-bytes N]
//                        [--stderr-null] [--name TEXT] -- A... -- B... [-- C...]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace {

struct Options {
    std::size_t runs = 100;
    std::size_t warmup = 3;
    std::size_t listBytes = BENCH_LIST_BYTES;
    bool stderrNull = false;
    std::string_view name = "A vs B";
    // A first, then the references.
    std::vector<std::vector<char*>> commands;
};

struct Sample {
    double ms;
    long maxRssKiB;
    long minorFaults;
};

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "tolvek_bench_compare: %s\n"
                 "usage: tolvek_bench_compare [--runs N] [--warmup N] [--list-bytes N] [--stderr-null]\n"
                 "                            [--name TEXT] -- COMMAND_A... -- COMMAND_B... [-- COMMAND_C...]\n",
                 why);
    std::exit(2);
}

std::size_t parseCount(const char* text) {
    std::size_t value = 0;
    const std::string_view s(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size()) usage("not a count");
    return value;
}

Options parse(std::span<char*> args) {
    Options options;
    std::size_t i = 0;
    const auto next = [&]() -> char* {
        if (++i >= args.size()) usage("option without its value");
        return args[i];
    };
    for (; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") break;
        if (arg == "--runs") options.runs = parseCount(next());
        else if (arg == "--warmup") options.warmup = parseCount(next());
        else if (arg == "--list-bytes") options.listBytes = parseCount(next());
        else if (arg == "--stderr-null") options.stderrNull = true;
        else if (arg == "--name") options.name = next();
        else usage("unknown option");
    }
    for (; i < args.size(); ++i) {
        if (std::string_view(args[i]) == "--") {
            options.commands.emplace_back();
            continue;
        }
        options.commands.back().push_back(args[i]);
    }
    if (options.commands.size() < 2) usage("two commands at least are needed");
    for (auto& command : options.commands) {
        if (command.empty()) usage("an empty command");
        command.push_back(nullptr);
    }
    if (options.runs == 0) usage("--runs must be at least 1");
    return options;
}

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One run: fork, exec with stdout (and maybe stderr) on /dev/null, wait4.
// The clock spans fork to reaping, so both commands pay the same fork.
Sample runOnce(const std::vector<char*>& command, bool stderrNull) {
    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || (stderrNull && dup2(null, STDERR_FILENO) < 0)) _exit(126);
        execvp(command[0], command.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("wait4");
            std::exit(1);
        }
    }
    const double end = nowMs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "tolvek_bench_compare: %s ended with status %d\n", command[0], status);
        std::exit(1);
    }
    return {end - start, usage.ru_maxrss, usage.ru_minflt};
}

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

template <class T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n % 2 == 1) return values[n / 2];
    return (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* label, const std::vector<Sample>& samples, std::size_t listBytes) {
    std::vector<double> ms;
    std::vector<long> rss;
    std::vector<long> faults;
    for (const Sample& s : samples) {
        ms.push_back(s.ms);
        rss.push_back(s.maxRssKiB);
        faults.push_back(s.minorFaults);
    }
    const long peak = *std::max_element(rss.begin(), rss.end());
    const double listKiB = static_cast<double>(listBytes) / 1024.0;
    std::printf("  %-16s median %7.3f ms  min %7.3f ms  peak RSS %6ld KiB (median %6ld) = %.2f x list  minor faults %ld\n",
                label, median(ms), *std::min_element(ms.begin(), ms.end()), peak, median(rss),
                static_cast<double>(peak) / listKiB, median(faults));
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(std::span<char*>(argv + 1, static_cast<std::size_t>(argc - 1)));
    const std::size_t count = options.commands.size();

    for (std::size_t i = 0; i < options.warmup; ++i) {
        for (const auto& command : options.commands) (void)runOnce(command, options.stderrNull);
    }

    std::vector<std::vector<Sample>> samples(count);
    std::vector<std::vector<double>> ratios(count);  // A over each reference; [0] unused
    for (auto& s : samples) s.reserve(options.runs);
    for (std::size_t i = 0; i < options.runs; ++i) {
        // Each round starts with the next command, so none always follows another.
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t c = (i + k) % count;
            samples[c].push_back(runOnce(options.commands[c], options.stderrNull));
        }
        for (std::size_t c = 1; c < count; ++c) ratios[c].push_back(samples[0].back().ms / samples[c].back().ms);
    }

    // A child's peak includes what fork copied of the harness: keep it small, and show it.
    rusage self{};
    getrusage(RUSAGE_SELF, &self);

    std::printf("%.*s: %zu runs of each in turn (after %zu warm-up), list %zu bytes, harness RSS %ld KiB\n",
                static_cast<int>(options.name.size()), options.name.data(), options.runs, options.warmup,
                options.listBytes, self.ru_maxrss);
    for (std::size_t c = 0; c < count; ++c) report(baseName(options.commands[c][0]), samples[c], options.listBytes);
    for (std::size_t c = 1; c < count; ++c) {
        std::printf("  median of pairwise ratios %s/%s: %.3f\n", baseName(options.commands[0][0]),
                    baseName(options.commands[c][0]), median(ratios[c]));
    }
    return 0;
}
