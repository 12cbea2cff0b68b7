// The battle character names file on any bytes: the pairs it holds and the
// table they build, with the table's length taken from the input too.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "ui/BattleNpcNames.h"

namespace {

void writeSeeds(const char* folder) {
  std::string text =
      "// battle rows to name rows\r\n1=2\r\n5 , 7\n9\t==,,\t65535\r12=0\n4294967295=3\n3=99999999999\n\n7=1";
  qorin::fuzz::writeSeed(folder, "names", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qorin::ui;
  // The first byte picks the table's end row; small tables reach the edges.
  uint32_t endRow = size == 0 ? 0 : data[0] * 16u;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<NamePair> pairs = parseBattleNpcNames(text);
  std::vector<uint16_t> table = battleNameTable(endRow, pairs);
  if (table.size() != size_t(endRow) + 1) __builtin_trap();
  return 0;
}
