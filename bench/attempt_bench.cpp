// The attempt loop of one run, without the working copy: the copy is made
// once, then each iteration is a run's loop of at most 998 attempts that
// stops at 25 accepted lines.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "allocator.hpp"
#include "attempt.hpp"
#include "output_text.hpp"
#include "random.hpp"
#include "run.hpp"
#include "wordlist.hpp"

namespace {

void attemptLoop(benchmark::State& state) {
    const auto maxLength = static_cast<std::uint64_t>(state.range(0));
    const auto minLength = static_cast<std::uint64_t>(state.range(1));

    auto copy = tolvek::makeWorkingCopy(tolvek::allocator, tolvek::builtinWordList());
    if (!copy) {
        state.SkipWithError("no working copy");
        return;
    }
    const tolvek::Block words = std::move(*copy);
    const tolvek::AttemptSetup setup{
        .words = words.text(),
        .range = tolvek::numberRangeFor(maxLength),
        .maxLength = maxLength,
        .minLength = minLength,
        .separator1 = '.',
        .separator2 = '.',
    };
    // A fixed seed, carried across iterations, so each iteration draws anew.
    tolvek::Xoshiro256pp generator(0x746f6c76656b);

    std::uint64_t totalAttempts = 0;
    std::uint64_t totalAccepted = 0;
    for (auto _ : state) {
        tolvek::AttemptState attemptState{.generator = generator};
        tolvek::OutputText output = tolvek::OutputText::empty(tolvek::allocator);
        std::uint64_t attempts = 0;
        std::uint64_t accepted = 0;
        for (; attempts < tolvek::attemptLimit && accepted < tolvek::lineLimit; ++attempts) {
            const auto outcome = tolvek::attempt(setup, attemptState, output);
            if (!outcome) {
                state.SkipWithError("attempt failed");
                return;
            }
            if (*outcome == tolvek::Outcome::accepted) ++accepted;
        }
        benchmark::DoNotOptimize(output.text().data());
        generator = attemptState.generator;
        totalAttempts += attempts;
        totalAccepted += accepted;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["attempts"] = static_cast<double>(totalAttempts) / iterations;
    state.counters["lines"] = static_cast<double>(totalAccepted) / iterations;
}

BENCHMARK(attemptLoop)->ArgNames({"max", "min"})->Args({30, 20})->Args({60, 50})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
