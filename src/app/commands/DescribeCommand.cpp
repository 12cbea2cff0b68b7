// qorinview describe --game DIR KIND: builds one character the way the frame
// does, without a window, and prints what it is made of as one JSON object.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/CharacterArguments.h"
#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/commands/FileWarnings.h"
#include "chara/CQorinCharactorDemihuman.h"
#include "chara/CQorinCharactorHuman.h"
#include "chara/CQorinCharactorMonster.h"
#include "chara/CQorinCharactorWeapon.h"
#include "chara/HumanIds.h"
#include "chara/PapLoadTable.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"
#include "sheets/Utf8Text.h"

namespace qorin::app {
namespace {

// --- JSON ----------------------------------------------------------------------

std::string jsonString(std::string_view s) {
  // Paths come from game files: text that is not UTF-8 gets U+FFFD for each
  // ill-formed sequence, and control characters are escaped, so the output
  // is valid JSON whatever the bytes.
  std::string text;
  // Ill-formed UTF-8 is first replaced in text, and only then is text escaped.
  appendUtf8Replacing(text, s);
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      // Six characters plus the terminator fit in the 8-byte buffer.
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

std::string real(float v) {
  // JSON has no NaN or infinity, so these print as null.
  if (!std::isfinite(v)) return "null";
  char text[32];
  // %g keeps six significant digits, so 0.1f prints as 0.1.
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string boolean(bool v) { return v ? "true" : "false"; }

template <typename T, typename F>
std::string list(const std::vector<T>& items, F format) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + format(items[i]);
  return out + "]";
}

std::string vector4(const Vector4& v) {
  return "[" + real(v.x) + ", " + real(v.y) + ", " + real(v.z) + ", " + real(v.w) + "]";
}

// Everything but the kind's own fields.
std::string describeCharacter(CQorinCharactor& c) {
  std::vector<int> slots;
  // Only slots with a model path are listed.
  for (int slot = 0; slot < kModelSlotCount; ++slot)
    if (!c.modelPath(slot).empty()) slots.push_back(slot);
  const std::string slotList = list(slots, [&c](int slot) {
    CQorinModel& model = c.model(slot);
    std::vector<std::string> materials;
    if (model.hasData()) {
      const mdl::Layout& layout = model.layout();
      // Materials are listed only for a loaded model; an unloaded one gets an empty array. Each
      // name is found through a 32-bit entry at materialsAt + i * 4, and resolveMaterialPath turns
      // it into the path for this slot.
      for (uint32_t i = 0; i < layout.materialCount; ++i) {
        const std::string name(layout.string(model.bytes().u32(layout.materialsAt + size_t(i) * 4)));
        std::string path;
        c.resolveMaterialPath(path, static_cast<uint32_t>(slot), name.c_str());
        materials.push_back(path);
      }
    }
    return "{\"slot\": " + std::to_string(slot) + ", \"model\": " + jsonString(c.modelPath(slot)) +
           ", \"loaded\": " + boolean(model.hasData()) + ", \"materials\": " + list(materials, jsonString) +
           ", \"attributeMask\": " + std::to_string(model.attributeMask) +
           ", \"shapeMask\": " + std::to_string(model.shapeMask) + ", \"visible\": " + boolean(model.visible) + "}";
  });

  std::vector<int> roles;
  for (int role = 0; role < kSkeletonRoleCount; ++role)
    if (!c.skeletonPath(role).empty()) roles.push_back(role);
  const std::string skeletonList = list(roles, [&c](int role) {
    const CQorinSkeleton* s = c.skeleton(role);
    // loaded is false both when there is no skeleton object and when it has no data.
    return "{\"role\": " + jsonString(skeletonRoleName(role)) + ", \"path\": " + jsonString(c.skeletonPath(role)) +
           ", \"loaded\": " + boolean(s && s->hasData()) + "}";
  });

  const std::string animationList = list(c.animationAttempts(), [](const std::pair<std::string, bool>& a) {
    // A path that is still the table's name pattern is marked as one: it names
    // no file the game lacks.
    const std::string pattern = isAnimationPattern(a.first) ? ", \"pattern\": true" : "";
    return "{\"path\": " + jsonString(a.first) + ", \"loaded\": " + boolean(a.second) + pattern + "}";
  });
  // Returns bare fields without braces, so each caller can place them after its own kind fields in
  // one object.
  return "\"slots\": " + slotList + ", \"skeletons\": " + skeletonList + ", \"animations\": " + animationList;
}

std::string variantList(const ImcEntry* entries, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    char text[96];
    formatImcEntry(entries[i], text, sizeof text);
    texts.push_back(text);
  }
  return list(texts, jsonString);
}

// The bounds are taken from the character after setParameters has built it.
std::string bounds(CQorinCharactor& c) {
  BoundingBox box;
  c.computeBounds(box);
  return "\"bounds\": {\"min\": " + vector4(box.minimum) + ", \"max\": " + vector4(box.maximum) + "}";
}

std::string describeHuman(HumanParams block) {
  // The block is a copy, so deriving the ids here does not change the caller's arguments. The ids
  // are derived before the character is built from the block.
  deriveHumanIds(block);
  Vector4 colours[kCharamakeColourCount], decal;
  charamakeColours(block, colours, decal);
  CQorinCharactorHuman c;
  c.setParameters(block);
  const HumanParams& p = c.parameters();
  std::vector<int> races(p.modelRace, p.modelRace + kHumanVariantSlots);
  const std::string ids = "{\"raceCode\": " + std::to_string(p.raceCode) + ", \"hair\": " + std::to_string(p.hairId) +
                          ", \"face\": " + std::to_string(p.faceId) + ", \"tail\": " + std::to_string(p.tailId) +
                          ", \"modelRace\": " + list(races, [](int r) { return std::to_string(r); }) + "}";
  char flags[17];
  const EqpFlags& e = c.eqpFlags();
  // The eight EQP bytes print as 16 upper-case hex digits. The 17-byte buffer leaves room for the
  // terminator.
  std::snprintf(flags, sizeof flags, "%02X%02X%02X%02X%02X%02X%02X%02X", e[0], e[1], e[2], e[3], e[4], e[5], e[6],
                e[7]);
  return "{\"kind\": " + std::to_string(kKindHuman) + ", \"ids\": " + ids + ", " + describeCharacter(c) +
         ", \"variants\": " + variantList(p.variants, kHumanVariantSlots) + ", " + bounds(c) +
         ", \"eqpFlags\": " + jsonString(flags) + "}";
}

std::string describeDemihuman(DemihumanParams block) {
  // The variants are looked up into the block before setParameters uses it.
  lookupDemihumanVariants(block);
  CQorinCharactorDemihuman c;
  c.setParameters(block);
  return "{\"kind\": " + std::to_string(kKindDemihuman) + ", " + describeCharacter(c) +
         ", \"variants\": " + variantList(c.parameters().variants, 5) + ", " + bounds(c) + "}";
}

template <typename Kind>
std::string describeBody(MonsterParams block, void (*lookup)(MonsterParams&)) {
  lookup(block);
  Kind c;
  c.setParameters(block);
  return "{\"kind\": " + std::to_string(c.kind()) + ", " + describeCharacter(c) +
         ", \"variants\": " + variantList(&c.parameters().variantEntry, 1) + ", " + bounds(c) + "}";
}

int runDescribe(const std::vector<std::string>& args) {
  CLI::App cli{"Build one character as the viewer would and print what it is made of", "qorinview describe"};
  std::string game;
  CharacterOptions options;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  addCharacterOptions(cli, options);
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  // The arguments are checked in full before the game folder is touched.
  CharacterArguments character;
  std::string error;
  if (!readCharacterOptions(options, character, error)) {
    std::fprintf(stderr, "qorinview describe: %s\n", error.c_str());
    return 1;
  }
  if (!useGameFolderForRun(game)) return 1;
  // A dialog's choice is resolved only now, because it reads rows from the game folder set just
  // above.
  if (!applyCharacterSelection(options, character, error)) {
    std::fprintf(stderr, "qorinview describe: %s\n", error.c_str());
    return 1;
  }
  std::string json;
  // Only the four kinds get past the two checks above, so the default case is the weapon.
  switch (character.kind) {
    case kKindHuman:
      json = describeHuman(character.human);
      break;
    case kKindDemihuman:
      json = describeDemihuman(character.demihuman);
      break;
    case kKindMonster:
      json = describeBody<CQorinCharactorMonster>(character.body, lookupMonsterVariant);
      break;
    default:
      json = describeBody<CQorinCharactorWeapon>(character.body, lookupWeaponVariant);
      break;
  }
  // The file warnings are printed before the JSON.
  printFileWarnings("describe");
  std::printf("%s\n", json.c_str());
  // A failed flush makes the exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration registration{"describe", "print the files and rules one character is built from",
                                       runDescribe};

}  // namespace
}  // namespace qorin::app
