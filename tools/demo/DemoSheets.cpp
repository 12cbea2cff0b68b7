// The sheets the selection and edit dialogs read, with rows that reach every
// demo character, and names that carry markup records.
#include <algorithm>
#include <map>

#include "tools/demo/DemoCast.h"
#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoLook.h"
#include "tools/demo/DemoScale.h"
#include "tools/sheets/SheetWriter.h"

namespace qorin::demo {
namespace {

// Column type codes for SheetWriter::addColumn. Any column missing from a Sheet's type map gets
// kU8, and the columns mapped to 0 are the ones later filled with text.
constexpr uint32_t kU8 = 3, kU16 = 5, kU32 = 7, kU64 = 11;
constexpr uint32_t kJapanese = 1;

// A sheet whose columns are all given up front; `types` maps column numbers
// to types (the rest are bytes). Text sheets are written in the language the
// viewer asks for.
class Sheet {
 public:
  // Columns are added in order 0..columns-1, so a column number is its position. Row numbers are
  // absolute: firstRow 1000160 with 1200 rows gives pages starting at 1000160, 1000660 and
  // 1001160, holding 500, 500 and 200 rows, and pages_ ends at 3. With zero rows no page is added.
  Sheet(const std::string& name, int columns, std::map<int, uint32_t> types, bool text, uint32_t firstRow, uint32_t rows)
      : w_(name), lang_(text ? kJapanese : 0) {
    for (int c = 0; c < columns; ++c) {
      auto it = types.find(c);
      w_.addColumn(it == types.end() ? kU8 : it->second);
    }
    // Pages of at most kPageRows rows, as a long sheet is split.
    for (uint32_t at = 0; at < rows; at += kPageRows, ++pages_) w_.addPage(firstRow + at, std::min(kPageRows, rows - at));
    if (text) w_.addLanguage(kJapanese);
  }
  // The row is the absolute row id (for example 1000168), not an offset from firstRow.
  void number(uint32_t row, uint32_t column, uint64_t value) { w_.setNumber(row, column, value, lang_); }
  void text(uint32_t row, uint32_t column, const std::string& value) { w_.setText(row, column, value, lang_); }
  // Writes the header and one file per page counted in the constructor, under the same language
  // the values were set in.
  void addTo(DemoArchive& archive) {
    archive.standard(w_.headerPath(), w_.headerBytes());
    for (size_t page = 0; page < pages_; ++page) archive.standard(w_.pagePath(page, lang_), w_.pageBytes(page, lang_));
  }

 private:
  static constexpr uint32_t kPageRows = 500;
  tools::SheetWriter w_;
  uint32_t lang_;
  size_t pages_ = 0;
};

// Row ids of ModelChara. They are stored in ENpcBase column 35, BNpcBase column 5, Mount column 8
// and Companion column 8.
enum ModelCharaRow : uint32_t { kMcHuman = 1, kMcBird = 2, kMcBlob = 3, kMcSword = 4, kMcRedBlob = 5 };

void modelChara(DemoArchive& archive) {
  // Eight columns, with columns 1 and 4 as u16 and the rest as bytes. Ten rows from 0 make a
  // single page, and row 0 stays unset.
  Sheet s("ModelChara", 8, {{1, kU16}, {4, kU16}}, false, 0, 10);
  auto row = [&](uint32_t r, int kind, int model, int body, int variant, int word, int stain) {
    s.number(r, 0, kind);
    s.number(r, 1, model);
    s.number(r, 2, body);
    s.number(r, 3, variant);
    s.number(r, 4, word);
    s.number(r, 5, stain);
  };
  // The human row sets only its kind (1) and leaves model, body, variant and stain at 0.
  row(kMcHuman, 1, 0, 0, 0, 0, 0);
  row(kMcBird, 2, kDemihumanId, 0, 1, kDemihumanSet, 0);
  row(kMcBlob, 3, kMonsterId, kMonsterBody, 1, 0, 0);
  row(kMcSword, 4, kWeaponId, kWeaponBody, 1, 0, 4);
  // Same model and body as the blob row; only the variant differs (2 instead of 1).
  row(kMcRedBlob, 3, kMonsterId, kMonsterBody, 2, 0, 0);
  s.addTo(archive);
}

// "NpcEquip" rows: whole equipment entries in columns 4, 7, 9, ..., 23.
constexpr int kNpcEquipColumns[10] = {4, 7, 9, 11, 13, 15, 17, 19, 21, 23};
// Row ids of NpcEquip, stored in ENpcBase column 63 and BNpcBase column 7.
enum NpcEquipRow : uint32_t { kEquipAldric = 1, kEquipBird = 2, kEquipGuard = 3 };

void npcEquip(DemoArchive& archive) {
  std::map<int, uint32_t> types;
  for (int c : kNpcEquipColumns) types[c] = kU32;
  Sheet s("NpcEquip", 25, types, false, 0, 10);
  HumanLook a = aldric();
  // Aldric fills all ten slots from his look. The bird and guard rows below fill only the first
  // five slots, and only slot 1 gets a nonzero third byte.
  for (int slot = 0; slot < 10; ++slot) s.number(kEquipAldric, kNpcEquipColumns[slot], a.equipment[slot].packed());
  for (int slot = 0; slot < 5; ++slot)
    s.number(kEquipBird, kNpcEquipColumns[slot], EquipEntry{kDemihumanSet, 1, static_cast<uint8_t>(slot == 1 ? 2 : 0)}.packed());
  for (int slot = 0; slot < 5; ++slot)
    s.number(kEquipGuard, kNpcEquipColumns[slot], EquipEntry{kSetTraveller, 2, static_cast<uint8_t>(slot == 1 ? 8 : 0)}.packed());
  s.addTo(archive);
}

void eventCharacters(DemoArchive& archive) {
  // The count is at least 20 because the named rows sit at first + 8..11 (1000168..1000171) and
  // the townsfolk loop starts at first + 20. At the default of 20 that loop adds nothing.
  const uint32_t first = 1000160, count = std::max<uint32_t>(20, demoScale().eventCharacters);
  Sheet names("ENpcResident", 2, {{0, 0}}, true, first, count);
  // Names with markup: both alternatives of a condition, a reference into
  // another sheet, a line break record that the lists keep, a record of an
  // unknown kind that vanishes.
  names.text(1000168, 0, "Aldric " + tools::bothAlternativesRecord("the ", "Wanderer"));
  // Points into PlaceName, whose row 1 is written at the end of this function.
  names.text(1000169, 0, "Mira of " + tools::sheetReferenceRecord("PlaceName", 1, 0));
  names.text(1000170, 0, "Pip" + tools::markupRecord(0x1A, tools::packInt(3)) + " the Bird");
  names.text(1000171, 0, "Glob");

  // ENpcBase layout: column 35 is the ModelChara row and column 63 the NpcEquip row, both u16.
  // Slot 0's packed entry is in column 69 and its stain in byte column 70. For slot s of 1..9 the
  // entry is in column 70+2s and the stain in 71+2s; slot 9 uses 88 and 89, the last of the 90
  // columns.
  std::map<int, uint32_t> types{{35, kU16}, {63, kU16}};
  types[69] = kU32;
  for (int c = 72; c <= 88; c += 2) types[c] = kU32;
  Sheet base("ENpcBase", 90, types, false, first, count);
  // Aldric: customize bytes and a "NpcEquip" row.
  HumanLook a = aldric();
  base.number(1000168, 35, kMcHuman);
  // The 26 customize bytes fill byte columns 36..61, between the model row and the equipment row.
  for (int i = 0; i < 26; ++i) base.number(1000168, 36 + i, a.customize[i]);
  base.number(1000168, 63, kEquipAldric);
  // Mira: customize bytes and the equipment in the row itself.
  HumanLook m = mira();
  for (int i = 0; i < 26; ++i) base.number(1000169, 36 + i, m.customize[i]);
  // Mira sets neither column 35 nor column 63; her equipment lives in the row itself.
  base.number(1000169, 69, m.equipment[0].packed());
  base.number(1000169, 70, m.equipment[0].stain);
  for (int slot = 1; slot < 10; ++slot) {
    base.number(1000169, 70 + 2 * slot, m.equipment[slot].packed());
    base.number(1000169, 71 + 2 * slot, m.equipment[slot].stain);
  }
  base.number(1000170, 35, kMcBird);
  base.number(1000170, 63, kEquipBird);
  base.number(1000171, 35, kMcBlob);
  // The rest of a long sheet: townsfolk who look like the four above.
  for (uint32_t r = first + 20; r < first + count; ++r) {
    // format truncates to its 512-byte buffer, which these short names never approach.
    names.text(r, 0, format("Townsfolk %u", r - first));
    const uint32_t like = 1000168 + (r % 4);
    if (like == 1000168 || like == 1000169) {
      const HumanLook& look = like == 1000168 ? a : m;
      for (int i = 0; i < 26; ++i) base.number(r, 36 + i, look.customize[i]);
      // The comma operator sets both columns under the one condition.
      if (like == 1000168) base.number(r, 35, kMcHuman), base.number(r, 63, kEquipAldric);
      else
        for (int slot = 0; slot < 10; ++slot) base.number(r, 70 + 2 * slot - (slot == 0 ? 1 : 0), look.equipment[slot].packed());
    } else {
      // like 1000170 (r % 4 == 2) copies the bird with its NpcEquip row; like 1000171 copies the
      // blob.
      base.number(r, 35, like == 1000170 ? kMcBird : kMcBlob);
      if (like == 1000170) base.number(r, 63, kEquipBird);
    }
  }
  // ENpcResident and ENpcBase share first and count, so their pages cover the same rows.
  names.addTo(archive);
  base.addTo(archive);

  // Only row 1 is set; the name reference above points here.
  Sheet place("PlaceName", 1, {{0, 0}}, true, 0, 4);
  place.text(1, 0, "Thalvoren");
  place.addTo(archive);
}

void battleCharacters(DemoArchive& archive) {
  // At least four rows, because rows 1..3 are set by hand. From row 4 on, odd rows get the blob
  // and even rows the red blob: row 4 is red and row 5 is plain.
  const uint32_t rows = std::max<uint32_t>(4, demoScale().battleCharacters);
  Sheet base("BNpcBase", 8, {{5, kU16}, {6, kU16}, {7, kU16}}, false, 0, rows);
  base.number(1, 5, kMcBlob);
  base.number(2, 5, kMcHuman);
  // 1 is the only BNpcCustomize row filled below.
  base.number(2, 6, 1);
  base.number(2, 7, kEquipGuard);
  base.number(3, 5, kMcRedBlob);
  for (uint32_t r = 4; r < rows; ++r) base.number(r, 5, r % 2 ? kMcBlob : kMcRedBlob);
  base.addTo(archive);

  // 26 byte columns holding the customize bytes in the same order as ENpcBase columns 36..61.
  Sheet custom("BNpcCustomize", 26, {}, false, 0, 4);
  // A customize row whose race byte is 1 is not applied, so the guard is of
  // the second race.
  HumanLook guard = mira();
  guard.customize[5] = 1;    // face
  guard.customize[6] = 2;    // hair
  guard.customize[10] = 36;  // hair colour
  guard.customize[24] = 3;   // face paint
  for (int i = 0; i < 26; ++i) custom.number(1, i, guard.customize[i]);
  custom.addTo(archive);

  Sheet names("BNpcName", 1, {{0, 0}}, true, 0, 8);
  names.text(1, 0, "Horned Blob");
  names.text(2, 0, "Gate Guard");
  names.text(3, 0, "Unused Name");
  names.text(4, 0, "Crimson Blob");
  names.addTo(archive);
}

void mountsAndCompanions(DemoArchive& archive) {
  // Column 0 is the name, column 8 the ModelChara row, and columns 34..37 four u32 equipment
  // entries. All other columns are bytes.
  Sheet mount("Mount", 38, {{0, 0}, {8, kU16}, {34, kU32}, {35, kU32}, {36, kU32}, {37, kU32}}, true, 0, 4);
  mount.text(1, 0, "Demo Bird");
  mount.number(1, 8, kMcBird);
  // Columns 11 and 12 set to 1; column 11 decides listing, as the note on the second mount says.
  mount.number(1, 11, 1);
  mount.number(1, 12, 1);
  for (int slot = 0; slot < 4; ++slot)
    mount.number(1, 34 + slot, EquipEntry{kDemihumanSet, 1, static_cast<uint8_t>(slot == 1 ? 7 : 0)}.packed());
  mount.text(2, 0, "Grounded Bird");  // column 11 is 0: not listed
  mount.number(2, 8, kMcBird);
  mount.addTo(archive);

  // Column 0 is the name and column 8 the ModelChara row.
  Sheet companion("Companion", 9, {{0, 0}, {8, kU16}}, true, 0, 4);
  companion.text(1, 0, "Little Blob");
  companion.number(1, 8, kMcBlob);
  companion.text(2, 0, "Little Crimson Blob");
  companion.number(2, 8, kMcRedBlob);
  companion.addTo(archive);
}

void items(DemoArchive& archive) {
  // At least 64 rows. The fixed items take rows 1..26: 20 armour pieces, 4 accessories and 2
  // swords.
  const uint32_t rows = std::max<uint32_t>(64, demoScale().items);
  Sheet item("Item", 30, {{0, 0}, {28, kU64}, {29, kU64}}, true, 0, rows);
  // Row 0 is left empty; the lambdas advance row after each entry.
  uint32_t row = 1;
  auto equipment = [&](const std::string& name, int uiCategory, int slotCategory, int set, int variant, bool dyeable) {
    item.text(row, 0, name);
    item.number(row, 17, uiCategory);
    item.number(row, 22, dyeable ? 1 : 0);
    item.number(row, 27, slotCategory);
    // Column 28 packs the set into the low 32 bits and the variant above them, so variant 2 adds
    // 0x200000000.
    item.number(row, 28, static_cast<uint64_t>(set) | (static_cast<uint64_t>(variant) << 32));
    ++row;
  };
  const char* const pieces[] = {"Hat", "Tunic", "Gloves", "Trousers", "Boots"};
  const char* const robePieces[] = {"Circlet", "Robe", "Bracers", "Breeches", "Sandals"};
  // Indexed like pieces. The UI categories 34, 35, 37, 36 and 38 are Head, Body, Hands, Legs and
  // Feet in the ItemUICategory sheet below, and slotCategories holds the matching slot numbers.
  const int uiCategories[] = {34, 35, 37, 36, 38};
  const int slotCategories[] = {3, 4, 5, 7, 8};
  for (int piece = 0; piece < 5; ++piece) {
    equipment(std::string("Traveller's ") + pieces[piece], uiCategories[piece], slotCategories[piece], kSetTraveller, 1, true);
    equipment(std::string("Faded Traveller's ") + pieces[piece], uiCategories[piece], slotCategories[piece], kSetTraveller, 2,
              piece != 0);
    equipment(std::string("Scholar's ") + robePieces[piece], uiCategories[piece], slotCategories[piece], kSetRobe, 1, true);
    equipment(std::string("Crimson Scholar's ") + robePieces[piece], uiCategories[piece], slotCategories[piece], kSetRobe, 2,
              true);
  }
  equipment("Gold Earrings", 41, 9, kAccEar, 1, false);
  equipment("Silver Necklace", 40, 10, kAccNeck, 1, false);
  equipment("Leather Bracelets", 42, 11, kAccWrist, 1, false);
  equipment("Gold Ring", 43, 12, kAccRing, 1, false);
  // The sword: model id, body, variant and stain in one number.
  auto sword = [&](const std::string& name, int variant, int stain, uint64_t second) {
    item.text(row, 0, name);
    item.number(row, 17, 2);
    item.number(row, 22, 1);
    item.number(row, 27, 1);
    // Model id in bits 0..15, body in 16..31, variant in 32..47 and stain in 48..63. Column 29
    // holds a second weapon packed the same way, or 0 for none.
    item.number(row, 28, kWeaponId | (static_cast<uint64_t>(kWeaponBody) << 16) | (static_cast<uint64_t>(variant) << 32) |
                             (static_cast<uint64_t>(stain) << 48));
    item.number(row, 29, second);
    ++row;
  };
  sword("Demo Sword", 1, 0, 0);
  sword("Twin Demo Sword", 2, 0, kWeaponId | (static_cast<uint64_t>(kWeaponBody) << 16) | (1ull << 32));
  // The rest of a long sheet: more of the same pieces under other names.
  const int pieceCategories[][2] = {{34, 3}, {35, 4}, {37, 5}, {36, 7}, {38, 8}};
  // Fills rows up to rows-2: with 64 rows it writes rows 27..62, which is 36 items. The piece is n
  // % 5, so n = 1 is a body piece. Odd n gives traveller variant 2 and even n gives robe variant
  // 1.
  for (uint32_t n = 1; row + 1 < rows; ++n) {
    const int piece = static_cast<int>(n % 5);
    equipment(format("Worn Piece No. %u", n), pieceCategories[piece][0], pieceCategories[piece][1],
              n % 2 ? kSetTraveller : kSetRobe, 1 + static_cast<int>(n % 2), true);
  }
  item.addTo(archive);

  // Rows 1..89 are filled; those not in the map get a generated name, such as "Tool Category 12".
  Sheet category("ItemUICategory", 1, {{0, 0}}, true, 0, 100);
  const std::map<int, std::string> names = {
      {1, "Pugilist's Arm"}, {2, "Gladiator's Arm"}, {3, "Marauder's Arm"}, {4, "Archer's Arm"},   {5, "Lancer's Arm"},
      {6, "One-handed Thaumaturge's Arm"}, {7, "Two-handed Thaumaturge's Arm"}, {8, "One-handed Conjurer's Arm"},
      {9, "Two-handed Conjurer's Arm"}, {10, "Arcanist's Grimoire"}, {11, "Shield"}, {34, "Head"}, {35, "Body"},
      {36, "Legs"}, {37, "Hands"}, {38, "Feet"}, {40, "Necklace"}, {41, "Earrings"}, {42, "Bracelets"}, {43, "Ring"},
      {84, "Rogue's Arm"}, {87, "Dark Knight's Arm"}, {88, "Machinist's Arm"}, {89, "Astrologian's Arm"}};
  for (int r = 1; r <= 89; ++r) {
    auto it = names.find(r);
    category.text(r, 0, it != names.end() ? it->second : format("Tool Category %d", r));
  }
  category.addTo(archive);

  // Column 0 is a u32 RGB colour, column 1 a byte and column 2 the name. Rows start at 1, one per
  // stain.
  Sheet stain("Stain", 3, {{0, kU32}, {2, 0}}, true, 0, 128);
  for (int s = 0; s < kStainCount; ++s) {
    const StainDef& d = kStains[s];
    // Each channel is scaled by 255 and truncated: r 1, g 0.5, b 0 gives 255, 127 and 0, which
    // makes 0xFF7F00.
    uint32_t colour = (static_cast<uint32_t>(d.r * 255) << 16) | (static_cast<uint32_t>(d.g * 255) << 8) |
                      static_cast<uint32_t>(d.b * 255);
    stain.number(s + 1, 0, colour);
    // Integer halving pairs the stains: stains 0 and 1 give 0, stains 2 and 3 give 1.
    stain.number(s + 1, 1, s / 2);
    stain.text(s + 1, 2, d.name);
  }
  stain.addTo(archive);
}

}  // namespace

// Each call builds and adds its own sheets. PlaceName is written inside eventCharacters.
void addSheets(DemoArchive& archive) {
  modelChara(archive);
  npcEquip(archive);
  eventCharacters(archive);
  battleCharacters(archive);
  mountsAndCompanions(archive);
  items(archive);
}

}  // namespace qorin::demo
