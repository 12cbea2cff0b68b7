/*
 * Checks that an --out text holds exactly one integer conversion, and fills in the frame number
 * with snprintf.
 */
#include "app/capture/FramePattern.h"

#include <cstdio>

namespace qorin::app {

bool isFramePattern(const std::string& text) {
  int conversions = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    if (j < text.size() && text[j] == '0') ++j;
    const size_t digits = j;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    // After an optional '0', at most two width digits and then 'd': "%03d" and "%5d" pass, while
    // "%3s", "%123d" and a trailing '%' fail.
    if (j - digits > 2 || j >= text.size() || text[j] != 'd') return false;
    ++conversions;
    i = j;
  }
  return conversions == 1;
}

std::string framePath(const std::string& pattern, int index) {
  // A first call without a buffer measures the length; the buffer gets one more byte for the
  // terminator, which resize then drops.
  const int length = std::snprintf(nullptr, 0, pattern.c_str(), index);
  if (length < 0) return {};
  std::string path(size_t(length) + 1, '\0');
  std::snprintf(path.data(), path.size(), pattern.c_str(), index);
  path.resize(size_t(length));
  return path;
}

}  // namespace qorin::app
