#pragma once
// The progress line a batch run redraws on a terminal: a bar, done/total,
// the rate so far and the time left at that rate. The rate is that of the
// pictures drawn in this run: a resumed run passes over thousands of
// pictures already there in a moment, which says nothing of what is left.
#include <cstddef>
#include <string>

namespace qorin::app {

// "[#########...........]  45/100  3.2/s  0:17 left": done counts every item
// dealt with (drawn, there already, failed), drawn those this run drew (or
// failed at), in drawSeconds. Before anything is drawn the rate and time
// left read "-".
std::string batchProgressLine(size_t done, size_t total, size_t drawn, double drawSeconds);

}  // namespace qorin::app
