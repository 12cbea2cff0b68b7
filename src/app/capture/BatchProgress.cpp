/*
 * Formats the progress line from the counts and the time spent drawing; clock shows seconds as
 * M:SS, or H:MM:SS from an hour up.
 */
#include "app/capture/BatchProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qorin::app {

namespace {

constexpr int kBarWidth = 20;

std::string clock(double seconds) {
  const long long total = std::llround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

}  // namespace

std::string batchProgressLine(size_t done, size_t total, size_t drawn, double drawSeconds) {
  // An empty batch shows a full bar; otherwise the fill is truncated, so 45 of 100 fills 9 of 20.
  const int filled = total == 0 ? kBarWidth : int(double(done) / double(total) * kBarWidth);
  std::string line = "[" + std::string(size_t(filled), '#') + std::string(size_t(kBarWidth - filled), '.') + "]";
  char counts[96];
  std::snprintf(counts, sizeof counts, "  %zu/%zu", done, total);
  line += counts;
  if (drawn == 0 || drawSeconds <= 0.0) return line + "  -/s  - left";
  const double rate = double(drawn) / drawSeconds;
  std::snprintf(counts, sizeof counts, "  %.1f/s  ", rate);
  // min keeps the count left from wrapping when done exceeds total. Example: 55 left at 3.2/s is
  // 17.2 s, shown "0:17".
  return line + counts + clock(double(total - std::min(done, total)) / rate) + " left";
}

}  // namespace qorin::app
