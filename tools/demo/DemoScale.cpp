/*
 * Holds one process-wide DemoScale in a function-local static that demoScale() reads.
 * ScopedDemoScale swaps a new value in on construction and puts the saved one back on destruction,
 * so scopes must nest.
 */
#include "tools/demo/DemoScale.h"

namespace qorin::demo {
namespace {
DemoScale& current() {
  static DemoScale scale;
  return scale;
}
}  // namespace

DemoScale DemoScale::real() {
  DemoScale s;
  s.eventCharacters = 50000;
  s.battleCharacters = 15000;
  s.items = 40000;
  s.fillerFiles = 300000;
  s.datFiles = 4;
  s.mapSize = 2048;
  s.compressedMaps = true;
  s.detail = 4;
  s.humanBones = 250;
  return s;
}

const DemoScale& demoScale() { return current(); }

ScopedDemoScale::ScopedDemoScale(const DemoScale& scale) : previous_(current()) { current() = scale; }
ScopedDemoScale::~ScopedDemoScale() { current() = previous_; }

}  // namespace qorin::demo
