/*
 * Drives one generation run. It copies the arguments and the word list into owned blocks, then
 * parses the configuration from the copied arguments. Next it either shows help, or seeds the
 * generator and makes attempts until the line or attempt limit. The accepted lines are kept in one
 * output text and written at the end. main binds the trace for the whole run and supplies the
 * process's own arguments, allocator, list, randomness and standard output.
 */
#include "run.hpp"

#include <cstring>
#include <memory>

#include "config.hpp"
#include "entry.hpp"
#include "output_text.hpp"
#include "platform.hpp"
#include "usage.hpp"
#include "wordlist.hpp"

namespace tolvek {

namespace {

// The arguments in one block: their views first, then their bytes.
struct ArgumentCopy {
    Block block;
    // Views into the bytes stored after them in `block`, so they are valid only while `block`
    // lives.
    std::span<const std::string_view> args;
};

Result<ArgumentCopy> copyArguments(Allocator& alloc, std::span<char* const> argv) noexcept {
    std::size_t length = 0;
    // Each argument needs one view plus its bytes, with no terminator kept: "ab" and "c" with
    // 16-byte views need 2*16+3 = 35 bytes. addLengths stops the program rather than let the sum
    // wrap.
    for (const char* arg : argv) length = addLengths(length, addLengths(sizeof(std::string_view), std::strlen(arg)));
    Block block = TRY(acquireBlock(alloc, length));

    auto* views = reinterpret_cast<std::string_view*>(block.bytes().data());
    char* bytes = reinterpret_cast<char*>(views + argv.size());
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::size_t size = std::strlen(argv[i]);
        if (size != 0) std::memcpy(bytes, argv[i], size);
        // Starts each view's lifetime in the block's raw storage; an empty argument gets a view of
        // size 0 and copies nothing.
        std::construct_at(views + i, bytes, size);
        bytes += size;
    }
    return ArgumentCopy{std::move(block), {views, argv.size()}};
}

class SystemRandom final : public SeedSource {
public:
    bool fill(std::span<unsigned char, 8> bytes) noexcept override { return platform::fillRandom(bytes); }
};

// Maps the errno from writeAll to a named failure; -1, a write that took nothing, falls to
// Unexpected. A bad address is a broken invariant and stops the program.
Failure failureOfWrite(int error) noexcept {
    switch (error) {
        case EPERM:
        case EACCES: return Failure::AccessDenied;
        case ENOENT: return Failure::ProcessNotFound;
        case EIO: return Failure::InputOutput;
        case ENXIO: return Failure::NoDevice;
        case EBADF: return Failure::NotOpenForWriting;
        case EBUSY: return Failure::DeviceBusy;
        case EINVAL: return Failure::InvalidArgument;
        case EFBIG: return Failure::FileTooBig;
        case ENOSPC: return Failure::NoSpaceLeft;
        case EPIPE: return Failure::BrokenPipe;
        case EAGAIN: return Failure::WouldBlock;
        case EMSGSIZE: return Failure::MessageTooBig;
        case ECONNRESET: return Failure::ConnectionResetByPeer;
        case EDQUOT: return Failure::DiskQuota;
        case EFAULT: panic("write was handed a bad address");
        default: return Failure::Unexpected;
    }
}

Result<void> writeOutput(int fd, std::string_view text) noexcept {
    // writeAll gives 0 once every byte is written.
    if (const int error = platform::writeAll(fd, text); error != 0) return fail(failureOfWrite(error));
    return {};
}

}  // namespace

NumberRange numberRangeFor(std::uint64_t maxLength) noexcept {
    // Longer passphrases take four-digit numbers: a maximum of 30 draws from 1001..9999, while 20
    // draws from 101..999.
    if (maxLength >= 25) return {.lowest = 1001, .highest = 9999, .digits = 4};
    return {.lowest = 101, .highest = 999, .digits = 3};
}

// Owned blocks are released newest first as they go out of scope, on every
// way out: output text, working copy, argument copy.
Result<void> run(const RunEnv& env) noexcept {
    const ArgumentCopy arguments = TRY(copyArguments(env.allocator, env.arguments));
    const Block words = TRY(makeWorkingCopy(env.allocator, env.wordList));
    // Comes after the copy because the configuration is read from its views.
    const Config config = TRY(Config::initFromArgs(arguments.args));

    if (config.help) {
        showHelp(arguments.args[0]);
        return {};
    }

    std::array<unsigned char, 8> seed;
    // No randomness is a system error without a name of its own.
    if (!env.seed.fill(seed)) return fail(Failure::Unexpected);
    // The eight bytes form the seed with the first byte least significant.
    AttemptState state{.generator = Xoshiro256pp(seedFromBytes(seed))};

    const AttemptSetup setup{
        .words = words.text(),
        .range = numberRangeFor(config.maxLength),
        .maxLength = config.maxLength,
        .minLength = config.minLength,
        .separator1 = config.separator1,
        .separator2 = config.separator2,
    };
    OutputText output = OutputText::empty(env.allocator);

    std::uint64_t accepted = 0;
    // Stops at 25 accepted lines or 998 attempts, whichever comes first; a failing attempt returns
    // at once and nothing is written.
    for (std::uint64_t attempts = 0; attempts < attemptLimit && accepted < lineLimit; ++attempts) {
        if (TRY(attempt(setup, state, output)) == Outcome::accepted) ++accepted;
    }

    // All lines go out in one writeAll after the loop; an empty output makes no write call.
    TRY(writeOutput(env.outputFd, output.text()));
    return {};
}

Result<void> main(Trace& trace) noexcept {
    // Held until main returns, so every fail and TRY inside run records into `trace`.
    const TraceBinding binding(trace);
    // Lives on this frame, outliving run, because RunEnv holds it by reference.
    SystemRandom random;
    TRY(run({
        .arguments = processVectors().arguments,
        .allocator = allocator,
        .wordList = builtinWordList(),
        .seed = random,
        .outputFd = platform::stdoutFd,
    }));
    return {};
}

}  // namespace tolvek
