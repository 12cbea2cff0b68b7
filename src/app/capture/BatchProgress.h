#pragma once
// The progress line a batch run redraws on a terminal: a bar, done/total,
// the rate so far and the time left at that rate.
#include <cstddef>
#include <string>

namespace qorin::app {

// "[#########...........]  45/100  3.2/s  0:17 left"; before anything is done
// the rate and time left read "-".
std::string batchProgressLine(size_t done, size_t total, double seconds);

}  // namespace qorin::app
