// The process entry: keeps the process vectors, installs the do-nothing
// SIGPIPE and SIGXFSZ handlers, runs the generator once and turns its
// outcome into the exit status.
#pragma once

#include <span>

namespace tolvek {

struct ProcessVectors {
    std::span<char* const> arguments;
    std::span<char* const> environment;
};

// As the entry kept them; empty before it runs.
[[nodiscard]] const ProcessVectors& processVectors() noexcept;

// 0 after success; 1 after a failure, reported with its trace on standard error.
[[nodiscard]] int processEntry(int argc, char** argv, char** envp) noexcept;

}  // namespace tolvek
