// The character tables on any bytes, served from memory instead of through an
// archive: the same seeds and the same lookups as fuzz_chara_tables, without
// building and reading an archive for every input.
#include "CharaTableSeeds.h"
#include "FuzzSupport.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(qorin::fuzz::writeCharaTableSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qorin;
  using namespace qorin::fuzz;
  auto parts = splitInput(data, size, kCharaTablePartCount);
  FreshContext fresh;
  const CharaTablePaths paths = charaTablePaths(parts[kKeys]);

  serveTableFile(paths.eqdp, parts[kEqdp]);
  serveTableFile(paths.accessory, parts[kEqdp]);
  serveTableFile(kEqpPath, parts[kEqp]);
  for (const char* path : kEstPaths) serveTableFile(path, parts[kEst]);
  serveTableFile(kPbdPath, parts[kPbd]);
  serveTableFile(kCmpPath, parts[kCmp]);
  serveTableFile(kPltPath, parts[kPlt]);

  readCharaTables(parts, paths);
  return 0;
}
