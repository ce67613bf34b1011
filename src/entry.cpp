/*
 * Records the arguments and the counted environment, installs the write signal handlers, then runs
 * main once with a trace. A failure is reported with its trace on standard error.
 */
#include "entry.hpp"

#include <cstddef>

#include "failure.hpp"
#include "platform.hpp"
#include "run.hpp"

namespace tolvek {

namespace {
ProcessVectors kept;
}

const ProcessVectors& processVectors() noexcept { return kept; }

int processEntry(int argc, char** argv, char** envp) noexcept {
    std::size_t environmentCount = 0;
    while (envp != nullptr && envp[environmentCount] != nullptr) ++environmentCount;
    const std::size_t argumentCount = argc > 0 ? static_cast<std::size_t>(argc) : 0;
    kept = {.arguments = {argv, argumentCount}, .environment = {envp, environmentCount}};

    platform::installWriteSignalHandlers();

    Trace trace;
    const Result<void> outcome = tolvek::main(trace);
    if (outcome) return 0;
    writeFailureReport(outcome.error());
    writeTrace(trace);
    return 1;
}

}  // namespace tolvek
