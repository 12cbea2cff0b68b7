#pragma once
// Text from the game's files shown as valid UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace qorin {

// Appends text to out with every ill-formed sequence replaced by U+FFFD, one
// replacement per maximal ill-formed subpart (the Unicode recommendation, as
// the platform's own UTF-8 decoders do): nothing is dropped silently.
void appendUtf8Replacing(std::string& out, std::string_view text);

}  // namespace qorin
