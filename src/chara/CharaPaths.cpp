/*
 * Builds the game file paths each character kind loads (models, materials, skeletons, variant .imc
 * files and the face decal) from its parameter block, with ids printed as four zero-padded digits.
 * Model and skeleton builders return an empty string where a slot or role has nothing to load.
 * Material builders take the name a model stores and, where a variant is chosen, rewrite it into
 * that variant's material folder; otherwise they return it unchanged. Human paths depend on the
 * race code, the slot and each slot's model race, so borrowed equipment points at another race's
 * files.
 */
#include "chara/CharaPaths.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "chara/RaceTables.h"

namespace qorin {
namespace {

// The rest of s from index i (empty when s is shorter).
std::string_view from(std::string_view s, size_t i) { return i < s.size() ? s.substr(i) : std::string_view(); }

std::string str(std::string_view s) { return std::string(s); }

}  // namespace

const char* skeletonRoleName(int role) {
  static const char* const kNames[] = {"base", "face", "hair", "met", "top"};
  // A role outside 0 to 4 gets an empty name rather than reading past the table.
  return role >= 0 && role < kSkeletonRoleCount ? kNames[role] : "";
}

std::string formatGamePath(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the full length it needed, so one call both fills the 512-byte buffer and
  // says whether the text fit; a negative result means a formatting error and yields an empty
  // string.
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, n);
  // Too long for the buffer: the arguments are restarted because the first pass consumed them, the
  // text is written into a string sized n + 1 for the terminator, and the terminator is then cut
  // off.
  std::string out(n + 1, '\0');
  va_start(args, format);
  std::vsnprintf(out.data(), out.size(), format, args);
  va_end(args);
  out.resize(n);
  return out;
}

std::string_view materialFileName(std::string_view name) {
  size_t slash = name.rfind('/');
  // The text after the last slash, or the whole name without one: "a/b/mt.mtrl" gives "mt.mtrl".
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string defaultMaterialPath(std::string_view name) {
  constexpr std::string_view kDoubled = "/material/material/";
  size_t at = name.find(kDoubled);
  if (at == std::string_view::npos) return str(name);
  // "x/material/material/mt.mtrl" finds the doubled part at the first slash; keeping at + 10
  // characters keeps "x/material/", and the result is "x/material/v0001/mt.mtrl".
  std::string out = str(name.substr(0, at + 10));  // up to and including the first "/material/"
  out += "v0001/";
  out += name.substr(at + kDoubled.size());
  return out;
}

// --- Human -----------------------------------------------------------------

std::string humanModelPath(const HumanParams& block, int slot) {
  const int rc = block.raceCode;
  if (slot >= 0 && slot < 5) {
    const int set = block.equipment[slot].setId;
    // Only a head piece with set 0 is skipped; the other equipment slots still build an e0000
    // path, which isUnsetEquipmentPath recognises.
    if (slot == kSlotHead && set == 0) return {};
    return formatGamePath("chara/equipment/e%04d/model/c%04de%04d_%s.mdl", set, block.modelRace[slot], set,
                          slotSuffix(slot));
  }
  if (slot >= 5 && slot < 10) {
    const int set = block.equipment[slot].setId;
    // Accessory slots 5 to 9 load nothing when their set is 0.
    if (set == 0) return {};
    return formatGamePath("chara/accessory/a%04d/model/c%04da%04d_%s.mdl", set, block.modelRace[slot], set,
                          slotSuffix(slot));
  }
  switch (slot) {
    case kSlotHair:
      return formatGamePath("chara/human/c%04d/obj/hair/h%04d/model/c%04dh%04d_hir.mdl", rc, block.hairId, rc,
                            block.hairId);
    case kSlotFace: {
      const int f = humanFaceModelNumber(block);
      return formatGamePath("chara/human/c%04d/obj/face/f%04d/model/c%04df%04d_fac.mdl", rc, f, rc, f);
    }
    case kSlotTail:
      if (block.tailId == 0) return {};
      return formatGamePath("chara/human/c%04d/obj/tail/t%04d/model/c%04dt%04d_til.mdl", rc, block.tailId, rc,
                            block.tailId);
    default:
      return {};
  }
}

int humanFaceModelNumber(const HumanParams& block) {
  int f = block.faceId;
  // A face id above 200 drops 100 for tribe 12, or for tribe 8 with body type 4: face 204 becomes
  // model 104.
  if (f > 200 && (block.tribe() == 12 || (block.tribe() == 8 && block.bodyType() == 4))) f -= 100;
  return f;
}

std::string equipmentImcPath(int setId) { return formatGamePath("chara/equipment/e%04d/e%04d.imc", setId, setId); }
std::string accessoryImcPath(int setId) { return formatGamePath("chara/accessory/a%04d/a%04d.imc", setId, setId); }

int bodyRaceOf(int raceCode) {
  int code = raceCode;
  // A code ending in 2 is first turned into the one ending in 1, then mapped: 702 becomes 701,
  // then 101.
  if (code % 10 == 2) code -= 1;
  switch (code) {
    case 501:
    case 701:
      return 101;
    case 601:
    case 801:
      return 201;
    case 204:
    case 504:
    case 604:
    case 9104:
    case 9204:
      return 104;
    case 1001:
      return 401;
    case 1201:
      return 1101;
    default:
      return code;
  }
}

std::string humanMaterialPath(const HumanParams& block, int slot, std::string_view name) {
  const std::string_view file = materialFileName(name);
  const int rc = block.raceCode;
  // A file name with 'b' at index 8, as in "mt_c0101b0001_a.mtrl", is a body material; from(file,
  // 13) keeps "_a.mtrl", the part after the body id.
  if (slot >= 0 && slot < 5 && file.size() > 8 && file[8] == 'b') {
    // A skin material: the body of the wearer's body race, whatever piece holds it.
    const int r = bodyRaceOf(rc);
    // Body number 1, or 91 for body type 3, plus 100 for tribe 12: tribe 12 with body type 3 gives
    // 191.
    const int b = (block.bodyType() == 3 ? 91 : 1) + (block.tribe() == 12 ? 100 : 0);
    return formatGamePath("chara/human/c%04d/obj/body/b%04d/material/mt_c%04db%04d%s", r, b, r, b,
                          str(from(file, 13)).c_str());
  }
  if (slot >= 0 && slot < 10) {
    const int version = block.variants[slot].materialVersion;
    // Material version 0 keeps the name exactly as the model stored it.
    if (version == 0) return str(name);
    return formatGamePath(isAccessorySlot(slot) ? "chara/accessory/a%04d/material/v%04d/%s"
                                                : "chara/equipment/e%04d/material/v%04d/%s",
                          block.equipment[slot].setId, version, str(file).c_str());
  }
  switch (slot) {
    case kSlotHair: {
      const int h = block.hairId;
      // Hairs up to 100 or above 200, and hairs 101 to 115 for races 701 and 801, use the wearer's
      // own race folder.
      if (h <= 100 || h > 200 || (h <= 115 && (rc == 701 || rc == 801)))
        return formatGamePath("chara/human/c%04d/obj/hair/h%04d/material/v0001/%s", rc, h, str(file).c_str());
      // Hairs 101 to 200 are shared: the material of race 0101 with the file's
      // own race prefix replaced.
      return formatGamePath("chara/human/c0101/obj/hair/h%04d/material/v0001/mt_c0101%s", h,
                            str(from(file, 8)).c_str());
    }
    case kSlotFace: {
      // Here tribe 12 subtracts 100 from any face id, with no threshold or body-type test, so face
      // 204 gives material folder f0104.
      const int f = block.faceId - (block.tribe() == 12 ? 100 : 0);
      return formatGamePath("chara/human/c%04d/obj/face/f%04d/material/mt_c%04df%04d%s", rc, f, rc, f,
                            str(from(file, 13)).c_str());
    }
    case kSlotTail:
      return formatGamePath("chara/human/c%04d/obj/tail/t%04d/material/mt_c%04dt%04d%s", rc, block.tailId, rc,
                            block.tailId, str(from(file, 13)).c_str());
    default:
      return str(name);
  }
}

std::string humanSkeletonPath(const HumanParams& block, int role) {
  const int rc = block.raceCode;
  switch (role) {
    case kRoleBase:
      // The base skeleton is always b0001 of the wearer's own race.
      return formatGamePath("chara/human/c%04d/skeleton/base/b%04d/skl_c%04db%04d.sklb", rc, 1, rc, 1);
    case kRoleFace: {
      const int n = skeletonTemplate(kTemplateFace, rc, block.faceId);
      // A template number below 2 yields no path, so the role loads no skeleton.
      if (n < 2) return {};
      return formatGamePath("chara/human/c%04d/skeleton/face/f%04d/skl_c%04df%04d.sklb", rc, n, rc, n);
    }
    case kRoleHair: {
      const int n = skeletonTemplate(kTemplateHair, rc, block.hairId);
      if (n < 2) return {};
      return formatGamePath("chara/human/c%04d/skeleton/hair/h%04d/skl_c%04dh%04d.sklb", rc, n, rc, n);
    }
    case kRoleMet: {
      // The head-extra skeleton follows the head piece: its model race and set id pick the
      // template.
      const int mr = block.modelRace[kSlotHead];
      const int n = skeletonTemplate(kTemplateHeadExtra, mr, block.equipment[kSlotHead].setId);
      if (n < 2) return {};
      return formatGamePath("chara/human/c%04d/skeleton/met/m%04d/skl_c%04dm%04d.sklb", mr, n, mr, n);
    }
    case kRoleTop: {
      // The body-extra skeleton exists only for body set 100, taken from the body piece's model
      // race.
      if (block.equipment[kSlotBody].setId != 100) return {};
      const int mr = block.modelRace[kSlotBody];
      return formatGamePath("chara/human/c%04d/skeleton/top/t%04d/skl_c%04dt%04d.sklb", mr, 100, mr, 100);
    }
    default:
      return {};
  }
}

std::string faceDecalPath(const HumanParams& block) {
  std::string path;
  assignFaceDecalPath(block, path);
  return path;
}

void assignFaceDecalPath(const HumanParams& block, std::string& path) {
  char buffer[64];
  // Only the low seven bits of the face paint value are used: 0x85 gives "_decal_5.tex".
  const int n = std::snprintf(buffer, sizeof buffer, "chara/common/texture/decal_face/_decal_%d.tex",
                              block.customize[kCustomizeFacePaint] & 0x7F);
  path.assign(buffer, static_cast<size_t>(std::max(n, 0)));
}

// --- Demihuman, monster, weapon ---------------------------------------------

std::string demihumanModelPath(const DemihumanParams& block, int slot) {
  // Slots outside 0 to 4 get no path; set 0 still builds an e0000 path.
  if (slot < 0 || slot >= 5) return {};
  const int d = block.demihumanId, e = block.equipment[slot].setId;
  return formatGamePath("chara/demihuman/d%04d/obj/equipment/e%04d/model/d%04de%04d_%s.mdl", d, e, d, e,
                        slotSuffix(slot));
}

std::string demihumanImcPath(int demihumanId, int setId) {
  return formatGamePath("chara/demihuman/d%04d/obj/equipment/e%04d/e%04d.imc", demihumanId, setId, setId);
}

std::string demihumanMaterialPath(const DemihumanParams& block, int slot, std::string_view name) {
  // Outside slots 0 to 4, or with set 0, the stored name is returned unchanged.
  if (slot < 0 || slot >= 5 || block.equipment[slot].setId == 0) return str(name);
  return formatGamePath("chara/demihuman/d%04d/obj/equipment/e%04d/material/v%04d/%s", block.demihumanId,
                        block.equipment[slot].setId, block.variants[slot].materialVersion,
                        str(materialFileName(name)).c_str());
}

std::string demihumanSkeletonPath(int d) {
  return formatGamePath("chara/demihuman/d%04d/skeleton/base/b%04d/skl_d%04db%04d.sklb", d, 1, d, 1);
}

std::string monsterModelPath(const MonsterParams& block) {
  const int m = block.modelId, b = block.bodyId;
  return formatGamePath("chara/monster/m%04d/obj/body/b%04d/model/m%04db%04d.mdl", m, b, m, b);
}

std::string monsterImcPath(int m, int b) { return formatGamePath("chara/monster/m%04d/obj/body/b%04d/b%04d.imc", m, b, b); }

std::string monsterMaterialPath(const MonsterParams& block, std::string_view name) {
  // Variant 0 keeps the stored material name.
  if (block.variant == 0) return str(name);
  return formatGamePath("chara/monster/m%04d/obj/body/b%04d/material/v%04d/%s", block.modelId, block.bodyId,
                        block.variantEntry.materialVersion, str(materialFileName(name)).c_str());
}

std::string monsterSkeletonPath(int m) {
  return formatGamePath("chara/monster/m%04d/skeleton/base/b%04d/skl_m%04db%04d.sklb", m, 1, m, 1);
}

std::string weaponModelPath(const MonsterParams& block) {
  const int w = block.modelId, b = block.bodyId;
  return formatGamePath("chara/weapon/w%04d/obj/body/b%04d/model/w%04db%04d.mdl", w, b, w, b);
}

int weaponVariantFileId(int w) {
  const int family = w / 100;
  // In families 3 and 12, numbers above 50 within the hundred read the variant file of the id 50
  // below: 351 reads 301.
  return (family == 3 || family == 12) && w % 100 > 50 ? w - 50 : w;
}

std::string weaponImcPath(int w, int b) {
  return formatGamePath("chara/weapon/w%04d/obj/body/b%04d/b%04d.imc", weaponVariantFileId(w), b, b);
}

std::string weaponMaterialPath(const MonsterParams& block, std::string_view name) {
  if (block.variant == 0) return str(name);
  const std::string_view original = materialFileName(name);
  std::string file = str(original);
  int w = block.modelId;
  int version = block.variantEntry.materialVersion;
  const int family = w / 100;
  // In families 3 and 18, numbers above 50 within the hundred take the material folder of the id
  // 50 below.
  if ((family == 3 || family == 18) && w % 100 > 50) {
    w -= 50;
    // The four digits after "mt_w" name the weapon the material belongs to.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", w);
    // Rewrites the four digits after "mt_w" in the file name: for weapon 1860,
    // "mt_w1860b0001_a.mtrl" becomes "mt_w1810b0001_a.mtrl". The loop stops early on a name
    // shorter than eight characters.
    for (size_t i = 0; i < 4 && 4 + i < file.size(); ++i) file[4 + i] = digits[i];
  }
  // In family 20, a file with 'c' at index 14, as in "mt_w2001b0001_c.mtrl", is replaced by weapon
  // 2001's material version 1, while the folder keeps the block's body id.
  if (w / 100 == 20 && original.size() > 14 && original[14] == 'c') {
    w = 2001;
    version = 1;
    file = formatGamePath("mt_w%04db%04d_c.mtrl", 2001, 1);
  }
  return formatGamePath("chara/weapon/w%04d/obj/body/b%04d/material/v%04d/%s", w, block.bodyId, version, file.c_str());
}

std::string weaponSkeletonPath(int w) {
  return formatGamePath("chara/weapon/w%04d/skeleton/base/b%04d/skl_w%04db%04d.sklb", w, 1, w, 1);
}

// Recognises the e0000 model paths that human and demihuman equipment slots build for set 0, so
// those slots can be told apart from a real piece.
bool isUnsetEquipmentPath(std::string_view path) {
  return path.starts_with("chara/equipment/e0000/") ||
         (path.starts_with("chara/demihuman/") && path.find("/obj/equipment/e0000/") != std::string_view::npos);
}

}  // namespace qorin
