// The character tables on any bytes: variant entries (".imc"), the deformer
// parameters behind the model race (".eqdp"), equipment coverage (".eqp"),
// skeleton templates (".est"), the bone deformer chain (".pbd"), the
// charamake colours (".cmp") and the animation load table (".plt"), each
// looked up with keys taken from the input.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "archive/GameArchive.h"
#include "chara/HumanParams.h"
#include "chara/PapLoadTable.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/chara/CmpWriter.h"
#include "tools/chara/EqdpWriter.h"
#include "tools/chara/EqpWriter.h"
#include "tools/chara/EstWriter.h"
#include "tools/chara/ImcWriter.h"
#include "tools/chara/PbdWriter.h"
#include "tools/chara/PltWriter.h"

namespace {

using namespace qorin;
using namespace qorin::tools;

// The order of the parts is the order in which writeSeeds joins them, so a seed splits back into
// the same tables.
enum Part { kImc, kEqdp, kEqp, kEst, kPbd, kCmp, kPlt, kKeys, kPartCount };

// All four paths are served the same bytes from the input's est part.
constexpr const char* kEstPaths[] = {"chara/xls/charadb/faceSkeletonTemplate.est",
                                     "chara/xls/charadb/hairSkeletonTemplate.est", "chara/xls/charadb/extra_met.est",
                                     "chara/xls/charadb/extra_top.est"};

void writeSeeds(const char* folder) {
  std::vector<std::vector<uint8_t>> parts(kPartCount);
  ImcWriter imc(0x1F);
  imc.set(1, 1, ImcEntry{2, 1, 0x0013, 4, 0});
  imc.set(3, 4, ImcEntry{1, 0, 0x0200, 0, 9});
  imc.setVariantCount(4);
  parts[kImc] = imc.bytes();
  EqdpWriter eqdp;
  for (int part = 0; part < 5; ++part) eqdp.setHasModel(1, part);
  eqdp.setHasModel(400, 1);
  parts[kEqdp] = eqdp.bytes();
  EqpWriter eqp;
  eqp.set(1, eqpBytes(0x0020'7F3F'0F3F'FFF1ull));
  eqp.set(170, eqpBytes(0x0000'0000'0000'0F31ull));
  parts[kEqp] = eqp.bytes();
  parts[kEst] = makeEst({{201, 1, 2}, {201, 5, 7}, {101, 1, 3}});
  PbdFile pbd;
  Affine3x4 shifted = kIdentity3x4;
  // Only element 3 of the identity is changed, so the second deformer's j_kosi differs from the
  // first deformer's.
  shifted[3] = 0.25f;
  pbd.deformers = {{101, 0, {{"j_kosi", kIdentity3x4}}}, {201, 1, {{"n_root", kIdentity3x4}, {"j_kosi", shifted}}}};
  pbd.nodes = {{-1, 0}, {0, 1}};
  parts[kPbd] = makePbd(pbd);
  CmpWriter cmp;
  const int g = CmpWriter::group(2, 1, 0);
  cmp.setGroupColour(g, 0, {255, 128, 0, 255});
  cmp.setGroupPair(g, 0, {0, 255, 0, 128}, {0, 0, 255, 64});
  cmp.setGroupThird(g, 0, {51, 51, 51, 255});
  cmp.setShared(0, {255, 255, 255, 255});
  cmp.setDecal(0, {10, 20, 30, 40});
  parts[kCmp] = cmp.bytes();
  PltFile plt;
  plt.animations = {{kPltHuman | kPltGeneral, "resident", "idle"},
                    {kPltOwnerListed | kPltHuman, "battle", "attack"},
                    {kPltMonster | kPltGeneral, "resident", "idle"}};
  PltOwner owner;
  owner.ownerId = 201;
  owner.setGroup(0);
  plt.owners = {owner};
  plt.redirects = {{101, 0, 1, "battle"}};
  parts[kPlt] = makePlt(plt);
  // Race 2 (code 201), tribe 1, sex 0, set ids 1, then the lookup keys.
  parts[kKeys] = {2, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  // All eight tables go into a single seed, with the key bytes as its last part.
  fuzz::writeSeed(folder, "tables", fuzz::joinParts(parts));
}

// Key bytes past the end of the part read as zero, so a short or empty key part still gives every
// lookup a key.
uint32_t keyAt(const std::vector<uint8_t>& keys, size_t at) {
  return at < keys.size() ? keys[at] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kPartCount);
  const std::vector<uint8_t>& keys = parts[kKeys];
  FreshContext fresh;

  // A zero first key keeps race 2. Keys 2 and 0 give race code 201, and keys 2 and 1 give 204. A
  // first key of 16 gives race 0 and race code 1 or 4.
  const bool raceNumberFromKeys = keyAt(keys, 0) != 0;
  const int race = raceNumberFromKeys ? int(keyAt(keys, 0) % 16) : 2;
  const int raceCode = 100 * race + 1 + 3 * int(keyAt(keys, 1) & 1);
  char eqdpPath[96], accessoryPath[96];
  // Race code 201 gives .../c0201.eqdp.
  std::snprintf(eqdpPath, sizeof eqdpPath, "chara/xls/charadb/EquipmentDeformerParameter/c%04d.eqdp", raceCode);
  std::snprintf(accessoryPath, sizeof accessoryPath, "chara/xls/charadb/AccessoryDeformerParameter/c%04d.eqdp",
                raceCode);

  ArchiveWriter archive;
  archive.blockMode = BlockMode::Store;
  archive.addStandard(eqdpPath, parts[kEqdp]);
  // The equipment and accessory paths are served the same eqdp bytes.
  archive.addStandard(accessoryPath, parts[kEqdp]);
  archive.addStandard("chara/xls/equipmentParameter/equipmentParameter.eqp", parts[kEqp]);
  for (const char* path : kEstPaths) archive.addStandard(path, parts[kEst]);
  archive.addStandard("chara/xls/boneDeformer/human.pbd", parts[kPbd]);
  archive.addStandard("chara/xls/charamake/human.cmp", parts[kCmp]);
  archive.addStandard("chara/xls/animation/papLoadTable.plt", parts[kPlt]);
  auto fs = std::make_shared<MemoryFileSystem>();
  // The archive is written under /g/ of the in-memory file system, which is then installed, so the
  // lookups below read the tables from this input.
  archive.writeTo(*fs, "/g/");
  setFileSystem(fs);
  setArchiveGameFolder("/g/");

  // Variant entries straight from the bytes, at variants and parts around the
  // stored ones and far past them.
  ByteView imc(parts[kImc].data(), parts[kImc].size());
  // Besides the stored variants, the loops try key byte 2 and the largest 16-bit and 32-bit
  // values, each against parts up to 31 and 0xFFFFFFFF.
  for (uint32_t variant : {0u, 1u, 3u, keyAt(keys, 2), 0xFFFFu, 0xFFFFFFFFu})
    for (uint32_t part : {0u, 1u, 4u, 9u, 15u, 16u, 31u, 0xFFFFFFFFu}) lookupImc(imc, variant, part);

  HumanParams block;
  block.race() = uint8_t(race);
  block.tribe() = uint8_t(keyAt(keys, 2));
  block.sex() = uint8_t(keyAt(keys, 3));
  block.raceCode = uint16_t(raceCode);
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = uint8_t(keyAt(keys, 4 + i));
  // The customize race is set again after the loop, so it always agrees with block.race whatever
  // key byte 4 + kCustomizeRace held.
  block.customize[kCustomizeRace] = uint8_t(race);
  for (int slot = 0; slot < kHumanEquipmentSlots; ++slot)
    block.equipment[slot].setId = uint16_t(keyAt(keys, 30 + slot) | (keyAt(keys, 43 + slot) << 8));

  ByteView eqdp(parts[kEqdp].data(), parts[kEqdp].size());
  // The set ids lie on either side of 159 and 160 and reach past the 16-bit and 32-bit limits.
  for (uint32_t setId : {0u, 1u, 159u, 160u, 400u, 0xFFFFu, 0x10000u, 0xFFFFFFFFu}) eqdpEntry(eqdp, setId);
  for (int slot = 0; slot < kHumanVariantSlots; ++slot) decideModelRace(block, slot);

  // The last set id is built from keys 5 and 6: bytes 1 and 2 give 0x0102, which is 258.
  for (int setId : {0, 1, 159, 160, 170, 0xFFFF, -1, int(keyAt(keys, 5) << 8 | keyAt(keys, 6))}) {
    if (const uint8_t* entry = eqpEntry(setId)) {
      // The first and eighth bytes of the entry are read into a volatile, so the compiler keeps
      // both reads.
      volatile uint8_t sink = entry[0] ^ entry[7];
      (void)sink;
    }
  }
  combineEqp(block);

  for (int table = 0; table <= 5; ++table)
    for (int part : {0, 1, 5, int(keyAt(keys, 7)), 0xFFFF, -1}) skeletonTemplate(table, raceCode, part);

  Matrix m;
  // Model races 101 and 201 are the two deformers in the seed; -1 and the input's race code test
  // other races. The empty bone name and the overlong one test names the file does not hold.
  for (int modelRace : {101, 201, raceCode, -1})
    for (std::string_view bone : {"j_kosi", "n_root", "", "j_kosi_long_name_past_anything_in_the_file"})
      deformerMatrix(modelRace, raceCode, bone, m);

  Vector4 colours[kCharamakeColourCount];
  Vector4 decal;
  charamakeColours(block, colours, decal);

  // Kinds run from -1 to 4. Owners 101 and 201 are the redirect and the listed owner in the seed.
  // The group in the last call comes from key 9.
  for (int kind = -1; kind <= 4; ++kind) {
    for (int owner : {101, 201, int(keyAt(keys, 8))}) {
      listAnimationPaths(kind, owner, 1);
      findAnimationPath(kind, owner, 1, "battle", "attack");
      findAnimationPath(kind, owner, int(keyAt(keys, 9)), "resident", "idle");
    }
  }
  return 0;
}
