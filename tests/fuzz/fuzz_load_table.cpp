// The animation load table (".plt") on any bytes: every kind's list of an
// owner's animation files, and single lookups by folder and name, for owners
// and set numbers the table holds and some it does not.
#include "FuzzSupport.h"
#include "archive/GameArchive.h"
#include "chara/PapLoadTable.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/chara/PltWriter.h"

namespace {

using namespace qorin;
using namespace qorin::tools;

enum Part { kTable, kKeys, kPartCount };

void writeSeeds(const char* folder) {
  PltFile plt;
  plt.animations = {{kPltHuman | kPltGeneral, "resident", "idle"},
                    {kPltOwnerListed | kPltHuman, "battle", "attack"},
                    {kPltMonster | kPltGeneral, "resident", "idle"}};
  PltOwner owner;
  owner.ownerId = 201;
  owner.setGroup(0);
  plt.owners = {owner};
  plt.redirects = {{101, 0, 1, "battle"}};
  fuzz::writeSeed(folder, "table", fuzz::joinParts({makePlt(plt), {201, 1}}));
}

uint32_t keyAt(const std::vector<uint8_t>& keys, size_t at) { return at < keys.size() ? keys[at] : 0; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kPartCount);
  const std::vector<uint8_t>& keys = parts[kKeys];
  FreshContext fresh;
  ArchiveWriter archive;
  archive.blockMode = BlockMode::Store;
  archive.addStandard("chara/xls/animation/papLoadTable.plt", parts[kTable]);
  auto fs = std::make_shared<MemoryFileSystem>();
  archive.writeTo(*fs, "/g/");
  setFileSystem(fs);
  setArchiveGameFolder("/g/");
  for (int kind = -1; kind <= 4; ++kind) {
    for (int owner : {101, 201, int(keyAt(keys, 0))}) {
      listAnimationPaths(kind, owner, 1);
      findAnimationPath(kind, owner, 1, "battle", "attack");
      findAnimationPath(kind, owner, int(keyAt(keys, 1)), "resident", "idle");
    }
  }
  return 0;
}
