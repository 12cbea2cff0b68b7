// The character tables on any bytes, read as the viewer reads them: through
// an archive built for every input. Variant entries (".imc"), the deformer
// parameters behind the model race (".eqdp"), equipment coverage (".eqp"),
// skeleton templates (".est"), the bone deformer chain (".pbd"), the
// charamake colours (".cmp") and the animation load table (".plt"), each
// looked up with keys taken from the input. (The same lookups with the
// tables served from memory, many times faster: fuzz_chara_tables_served.)
#include <memory>

#include "CharaTableSeeds.h"
#include "FuzzSupport.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "tools/archive/ArchiveWriter.h"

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

  tools::ArchiveWriter archive;
  archive.blockMode = tools::BlockMode::Store;
  archive.addStandard(paths.eqdp, parts[kEqdp]);
  archive.addStandard(paths.accessory, parts[kEqdp]);
  archive.addStandard(kEqpPath, parts[kEqp]);
  for (const char* path : kEstPaths) archive.addStandard(path, parts[kEst]);
  archive.addStandard(kPbdPath, parts[kPbd]);
  archive.addStandard(kCmpPath, parts[kCmp]);
  archive.addStandard(kPltPath, parts[kPlt]);
  auto fs = std::make_shared<MemoryFileSystem>();
  archive.writeTo(*fs, "/g/");
  setFileSystem(fs);
  setArchiveGameFolder("/g/");

  readCharaTables(parts, paths);
  return 0;
}
