// The usage text on standard error.
#pragma once

#include <string_view>

namespace tolvek {

// Writes the usage text with `invocationName` inserted three times, in two
// prints under the standard-error lock. Write failures end the print they hit
// and are dropped; the second print is always tried.
void showHelp(std::string_view invocationName) noexcept;

}  // namespace tolvek
