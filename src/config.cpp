/*
 * Reads a run's settings from arguments 1 to 4. The first all-digit argument sets the maximum
 * length and any later one the minimum. The first one-byte argument sets separator 1 and any later
 * one separator 2. Other arguments are skipped, and a help option counts only as argument 1.
 */
#include "config.hpp"

#include <array>

namespace tolvek {

bool isAllDigits(std::string_view text) noexcept {
    if (text.empty()) return false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < '0' || byte > '9') return false;
    }
    return true;
}

Result<std::uint64_t> parseDecimal(std::string_view digits) noexcept {
    require(isAllDigits(digits), "decimal conversion of a text that is not all digits");
    std::uint64_t value = 0;
    for (const char c : digits) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Each multiplication and addition is checked, so any value up to 2^64 - 1 parses, leading
        // zeros included, and anything larger fails.
        if (__builtin_mul_overflow(value, std::uint64_t{10}, &value) ||
            __builtin_add_overflow(value, digit, &value)) {
            return fail(Failure::Overflow);
        }
    }
    return value;
}

Result<Config> Config::initFromArgs(std::span<const std::string_view> args) noexcept {
    static constexpr std::array<std::string_view, 4> helpOptions = {"-?", "/?", "-h", "--help"};
    static constexpr std::size_t lastRead = 4;

    Config config;
    bool numberSeen = false;
    bool separatorSeen = false;

    if (args.size() >= 2) {
        for (const std::string_view option : helpOptions) {
            if (args[1] == option) config.help = true;
        }
    }
    for (std::size_t i = 1; i < args.size() && i <= lastRead; ++i) {
        const std::string_view arg = args[i];
        if (isAllDigits(arg)) {
            const std::uint64_t number = TRY(parseDecimal(arg));
            (numberSeen ? config.minLength : config.maxLength) = number;
            numberSeen = true;
        } else if (arg.size() == 1) {
            (separatorSeen ? config.separator2 : config.separator1) = arg[0];
            separatorSeen = true;
        }
    }
    // A minimum above the maximum raises the maximum to it: "10 20" runs with both lengths at 20.
    if (config.maxLength < config.minLength) config.maxLength = config.minLength;
    return config;
}

}  // namespace tolvek
