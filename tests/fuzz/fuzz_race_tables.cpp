// The race tables on any bytes, one table an input (its first part says
// which): variant entries (".imc"), the deformer parameters behind the model
// race (".eqdp"), equipment coverage (".eqp"), skeleton templates (".est"),
// the bone deformer chain (".pbd") and the charamake colours (".cmp"), each
// looked up with keys taken from the input. One table an input keeps the work
// of an input to the bytes of that table.
#include <cstdlib>
#include <cstring>

#include "FuzzSupport.h"
#include "archive/GameArchive.h"
#include "chara/HumanParams.h"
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

namespace {

using namespace qorin;
using namespace qorin::tools;

// The order is the selector's: the first byte of the first part, modulo kTableCount, picks the
// table, so byte 7 gives 7 % 6 = 1, kEqdp; kCmp is reached through the switch's default.
enum Table : uint8_t { kImc, kEqdp, kEqp, kEst, kPbd, kCmp, kTableCount };
// An input splits into these three parts in this order; a part the input leaves short reads as
// zeros through keyAt.
enum Part { kWhich, kBytes, kKeys, kPartCount };

// The same fuzzed bytes are served at all four paths, so whichever template a lookup reads, it
// reads the input.
constexpr const char* kEstPaths[] = {"chara/xls/charadb/faceSkeletonTemplate.est",
                                     "chara/xls/charadb/hairSkeletonTemplate.est", "chara/xls/charadb/extra_met.est",
                                     "chara/xls/charadb/extra_top.est"};

// Race 2 (code 201), tribe 1, sex 0, set ids 1, then the lookup keys.
const std::vector<uint8_t> kSeedKeys = {2, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};

// Each seed holds one table with the same keys: key 0 = 2 and key 1 = 0 give race 2 and race code
// 100 * 2 + 1 = 201, the code the est and pbd entries use.
void writeSeeds(const char* folder) {
  auto seed = [folder](Table table, const char* name, const std::vector<uint8_t>& bytes) {
    // The seed's layout matches Part: one byte naming the table, then the table's bytes, then the
    // keys.
    fuzz::writeSeed(folder, name, fuzz::joinParts({{uint8_t(table)}, bytes, kSeedKeys}));
  };
  ImcWriter imc(0x1F);
  imc.set(1, 1, ImcEntry{2, 1, 0x0013, 4, 0});
  imc.set(3, 4, ImcEntry{1, 0, 0x0200, 0, 9});
  imc.setVariantCount(4);
  seed(kImc, "imc", imc.bytes());
  EqdpWriter eqdp;
  for (int part = 0; part < 5; ++part) eqdp.setHasModel(1, part);
  eqdp.setHasModel(400, 1);
  seed(kEqdp, "eqdp", eqdp.bytes());
  EqpWriter eqp;
  eqp.set(1, eqpBytes(0x0020'7F3F'0F3F'FFF1ull));
  eqp.set(170, eqpBytes(0x0000'0000'0000'0F31ull));
  seed(kEqp, "eqp", eqp.bytes());
  seed(kEst, "est", makeEst({{201, 1, 2}, {201, 5, 7}, {101, 1, 3}}));
  PbdFile pbd;
  Affine3x4 shifted = kIdentity3x4;
  shifted[3] = 0.25f;
  pbd.deformers = {{101, 0, {{"j_kosi", kIdentity3x4}}}, {201, 1, {{"n_root", kIdentity3x4}, {"j_kosi", shifted}}}};
  pbd.nodes = {{-1, 0}, {0, 1}};
  seed(kPbd, "pbd", makePbd(pbd));
  CmpWriter cmp;
  const int g = CmpWriter::group(2, 1, 0);
  cmp.setGroupColour(g, 0, {255, 128, 0, 255});
  cmp.setGroupPair(g, 0, {0, 255, 0, 128}, {0, 0, 255, 64});
  cmp.setGroupThird(g, 0, {51, 51, 51, 255});
  cmp.setShared(0, {255, 255, 255, 255});
  cmp.setDecal(0, {10, 20, 30, 40});
  seed(kCmp, "cmp", cmp.bytes());
}

// Bytes past the end of the keys read as 0, so every lookup still runs on a short or empty keys
// part.
uint32_t keyAt(const std::vector<uint8_t>& keys, size_t at) { return at < keys.size() ? keys[at] : 0; }

// Serves the table at its paths as the only files of the game.
void serve(const std::vector<const char*>& paths, const std::vector<uint8_t>& bytes) {
  ArchiveWriter archive;
  archive.blockMode = BlockMode::Store;
  // Every path gets the same bytes; for eqdp the equipment and accessory tables are then both the
  // input.
  for (const char* path : paths) archive.addStandard(path, bytes);
  auto fs = std::make_shared<MemoryFileSystem>();
  archive.writeTo(*fs, "/g/");
  // Each call replaces the whole game, so only the files served for this input can be found.
  setFileSystem(fs);
  setArchiveGameFolder("/g/");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, kPartCount);
  const Table table = Table(keyAt(parts[kWhich], 0) % kTableCount);
  const std::vector<uint8_t>& bytes = parts[kBytes];
  const std::vector<uint8_t>& keys = parts[kKeys];
  FreshContext fresh;

  // A zero first key keeps race 2, the race the seeds hold.
  const bool raceNumberFromKeys = keyAt(keys, 0) != 0;
  // Otherwise key 0 % 16 gives races 0 to 15, including ones no table holds.
  const int race = raceNumberFromKeys ? int(keyAt(keys, 0) % 16) : 2;
  // An odd key 1 adds 3: race 2 gives 201 or 204, and key 0 = 17 gives race 1, so 101 or 104.
  const int raceCode = 100 * race + 1 + 3 * int(keyAt(keys, 1) & 1);
  HumanParams block;
  block.race() = uint8_t(race);
  block.tribe() = uint8_t(keyAt(keys, 2));
  block.sex() = uint8_t(keyAt(keys, 3));
  block.raceCode = uint16_t(raceCode);
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = uint8_t(keyAt(keys, 4 + i));
  // Written after the loop so the customize race always agrees with the block's race.
  block.customize[kCustomizeRace] = uint8_t(race);
  // The low byte comes from key 30 + slot and the high byte from key 43 + slot: keys 1 and 2 give
  // set id 0x0201 = 513.
  for (int slot = 0; slot < kHumanEquipmentSlots; ++slot)
    block.equipment[slot].setId = uint16_t(keyAt(keys, 30 + slot) | (keyAt(keys, 43 + slot) << 8));

  switch (table) {
    case kImc: {
      // Variant entries straight from the bytes, at variants and parts around
      // the stored ones and far past them.
      const ByteView imc(bytes.data(), bytes.size());
      // The imc seed stores variant 1 part 1 and variant 3 part 4 with four variants; the rest lie
      // around and far past those.
      for (uint32_t variant : {0u, 1u, 3u, keyAt(keys, 2), 0xFFFFu, 0xFFFFFFFFu})
        for (uint32_t part : {0u, 1u, 4u, 9u, 15u, 16u, 31u, 0xFFFFFFFFu}) lookupImc(imc, variant, part);
      break;
    }
    case kEqdp: {
      char eqdpPath[96], accessoryPath[96];
      // The race code is printed in four digits, so 201 names c0201.eqdp, the files the model-race
      // decision reads.
      std::snprintf(eqdpPath, sizeof eqdpPath, "chara/xls/charadb/EquipmentDeformerParameter/c%04d.eqdp", raceCode);
      std::snprintf(accessoryPath, sizeof accessoryPath, "chara/xls/charadb/AccessoryDeformerParameter/c%04d.eqdp",
                    raceCode);
      serve({eqdpPath, accessoryPath}, bytes);
      const ByteView eqdp(bytes.data(), bytes.size());
      // Set ids either side of 159 and 160, then past 16 bits and at the largest 32-bit value.
      for (uint32_t setId : {0u, 1u, 159u, 160u, 400u, 0xFFFFu, 0x10000u, 0xFFFFFFFFu}) eqdpEntry(eqdp, setId);
      for (int slot = 0; slot < kHumanVariantSlots; ++slot) decideModelRace(block, slot);
      break;
    }
    case kEqp:
      serve({"chara/xls/equipmentParameter/equipmentParameter.eqp"}, bytes);
      // The last id is built from key 5 as the high byte and key 6 as the low.
      for (int setId : {0, 1, 159, 160, 170, 0xFFFF, -1, int(keyAt(keys, 5) << 8 | keyAt(keys, 6))}) {
        if (const uint8_t* entry = eqpEntry(setId)) {
          // The volatile store makes both reads happen, so a returned entry's first and eighth
          // bytes are touched.
          volatile uint8_t sink = entry[0] ^ entry[7];
          (void)sink;
        }
      }
      combineEqp(block);
      break;
    case kEst:
      serve({kEstPaths[0], kEstPaths[1], kEstPaths[2], kEstPaths[3]}, bytes);
      for (int t = 0; t <= 5; ++t)
        for (int part : {0, 1, 5, int(keyAt(keys, 7)), 0xFFFF, -1}) skeletonTemplate(t, raceCode, part);
      break;
    case kPbd: {
      serve({"chara/xls/boneDeformer/human.pbd"}, bytes);
      Matrix m;
      // A model race of -1, an empty bone name and a name longer than any the seed holds reach
      // each lookup's misses.
      for (int modelRace : {101, 201, raceCode, -1})
        for (std::string_view bone : {"j_kosi", "n_root", "", "j_kosi_long_name_past_anything_in_the_file"})
          deformerMatrix(modelRace, raceCode, bone, m);
      break;
    }
    // Every value the selector can give that is not named above is kCmp.
    default: {
      serve({"chara/xls/charamake/human.cmp"}, bytes);
      Vector4 colours[kCharamakeColourCount];
      Vector4 decal;
      charamakeColours(block, colours, decal);
      break;
    }
  }
  return 0;
}
