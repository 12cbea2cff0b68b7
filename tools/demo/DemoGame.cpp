/*
 * Turns the cast into the argument strings of the character list, then assembles and writes the
 * demo game. buildDemoGame adds the content parts in a fixed order, under whatever demoScale()
 * returns at the time. writeDemoGame sets that scale for its build, writes the archive and then
 * the battle-character names file, and reports any failure or caught exception as text in `error`.
 */
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoLook.h"
#include "tools/demo/DemoShaders.h"

namespace qorin::demo {
namespace {

// Two uppercase hex digits per byte, so the 26 customize bytes give 52 characters; `two` holds
// three chars to leave room for snprintf's terminating null.
std::string hex(const std::array<uint8_t, 26>& bytes) {
  std::string out;
  char two[3];
  for (uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02X", b);
    out += two;
  }
  return out;
}

// Slots with set 0 are left out, such as Mira's slot 5, while her slot 3 adds ",3=6002:2:5".
std::string humanArgument(const HumanLook& look) {
  std::string out = hex(look.customize);
  for (int slot = 0; slot < 10; ++slot) {
    const EquipEntry& e = look.equipment[slot];
    if (e.set == 0) continue;
    out += format(",%d=%d:%d:%d", slot, e.set, e.variant, e.stain);
  }
  return out;
}

}  // namespace

std::vector<DemoCharacter> demoCharacters() {
  return {
      {"Aldric", "human", humanArgument(aldric())},
      {"Mira", "human", humanArgument(mira())},
      {"Demo Bird", "demihuman",
       format("%d,0=%d:1:0,1=%d:1:2,2=%d:1:0,3=%d:1:0,4=%d:1:0", kDemihumanId, kDemihumanSet, kDemihumanSet, kDemihumanSet,
              kDemihumanSet, kDemihumanSet)},
      {"Horned Blob", "monster", format("%d:%d:1", kMonsterId, kMonsterBody)},
      {"Demo Sword", "weapon", format("%d:%d:1:4", kWeaponId, kWeaponBody)},
  };
}

std::string battleNpcNames() {
  return "// Battle characters of the demo game: BNpcBase row = BNpcName row\r\n"
         "1=1\r\n"
         "3=4\r\n";
}

// Race 701's customize bytes, tail included, wearing Aldric's ten filled slots.
std::string realScaleHuman() {
  HumanLook look = mira();
  look.equipment = aldric().equipment;
  return humanArgument(look);
}

void buildDemoGame(DemoArchive& archive) {
  addShaderPackages(archive);
  addCommonLook(archive);
  addHumans(archive);
  addCreatures(archive);
  addRaceTables(archive);
  addAnimations(archive);
  addSheets(archive);
  if (demoScale().fillerFiles > 0) addFillerFiles(archive, demoScale().fillerFiles);
}

bool writeDemoGame(const std::string& folder, std::string& error, const DemoScale& scale) {
  try {
    // The scoped object sets the scale that buildDemoGame and the content builders read through
    // demoScale().
    ScopedDemoScale scoped(scale);
    DemoArchive archive;
    archive.writer.version = "2016.11.01.0000.0000";
    for (int category = 0; category < 20; ++category) archive.writer.category(category).datCount = scale.datFiles;
    buildDemoGame(archive);
    if (!archive.writer.write(folder)) {
      error = "cannot write the archive under " + folder;
      return false;
    }
    // Binary mode writes the CRLF line ends of battleNpcNames() exactly as they are.
    std::ofstream names(std::filesystem::path(folder) / "BattleNpcName.txt", std::ios::binary);
    names << battleNpcNames();
    if (!names) {
      error = "cannot write BattleNpcName.txt under " + folder;
      return false;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace qorin::demo
