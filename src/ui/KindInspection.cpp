/*
 * Builds the field and line lists of the four kind dialogs and runs them. Each field's get and set
 * closures hold a reference to one member of the block, so the block must outlive the inspection.
 * refresh runs the kind's preparation, then copies every getter's number and every line's text
 * into controls_. editChanged parses typed text, clamps it to the field's maximum, stores it
 * through the setter and refreshes. busy_ turns away a refresh that starts while one is writing.
 */
#include "ui/KindInspection.h"

#include <algorithm>
#include <cstdio>

#include "chara/HumanIds.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"

namespace qorin::ui {
namespace {

// Binds a field to value by reference; the setter is made only when editable is true.
template <typename T>
InspectField field(int id, std::string label, T& value, bool editable) {
  InspectField f;
  f.id = id;
  f.label = std::move(label);
  f.get = [&value] { return static_cast<uint32_t>(value); };
  if (editable) f.set = [&value](uint32_t v) { value = static_cast<T>(v); };
  // All bits of T set: for a uint8_t member ~T{} is int -1, cast back to 255, so the field's
  // maximum is 255; for uint16_t it is 65535.
  f.maximum = static_cast<uint32_t>(static_cast<T>(~T{}));
  return f;
}

constexpr const char* kDemihumanSlotNames[5] = {"頭", "胴", "腕", "脚", "足"};
constexpr const char* kHumanSlotNames[10] = {"met", "top", "glv", "dwn", "sho", "ear", "nek", "wrs", "rir", "ril"};

KindInspection bodyInspection(MonsterParams& block, bool withStain, std::function<void()> prepare) {
  std::vector<InspectField> fields = {
      field(100, "Model", block.modelId, true),
      field(101, "Body", block.bodyId, true),
      field(102, "Variant", block.variant, true),
  };
  if (withStain) fields.push_back(field(103, "Stain", block.stain, true));
  std::vector<InspectLine> lines = {{200, [&block] { return imcLine(block.variantEntry); }}};
  return KindInspection(std::move(fields), std::move(lines), std::move(prepare));
}

}  // namespace

std::string imcLine(const ImcEntry& entry) {
  char text[96];
  // The entry is formatted into a 96-byte buffer and returned as a string.
  formatImcEntry(entry, text, sizeof text);
  return text;
}

std::string equipFlagLine(const HumanParams& block) {
  // The eight bytes of the combined flags are printed as two hex digits each.
  EqpFlags e = combineEqp(block);
  char text[64];
  std::snprintf(text, sizeof text, "EquipFlag: %02X %02X %02X %02X %02X %02X %02X %02X", e[0], e[1], e[2], e[3], e[4],
                e[5], e[6], e[7]);
  return text;
}

KindInspection::KindInspection(std::vector<InspectField> fields, std::vector<InspectLine> lines,
                               std::function<void()> prepare)
    : fields_(std::move(fields)), lines_(std::move(lines)), prepare_(std::move(prepare)) {}

void KindInspection::refresh() {
  // A refresh started while another is writing returns without doing anything.
  if (busy_) return;
  // The preparation runs before any control is written, so the numbers shown are the recomputed
  // ones.
  if (prepare_) prepare_();
  busy_ = true;
  for (const InspectField& f : fields_) controls_.setNumber(f.id, f.get());
  for (const InspectLine& l : lines_) controls_.setText(l.id, l.text());
  busy_ = false;
}

void KindInspection::editChanged(int id, const std::string& text) {
  auto it = std::find_if(fields_.begin(), fields_.end(), [id](const InspectField& f) { return f.id == id; });
  // An unknown id or a field with no setter leaves both the block and the controls untouched.
  if (it == fields_.end() || !it->set) return;
  // The typed text is recorded before parsing, so text that is not a number is not stored in the
  // block.
  controls_.userText(id, text);
  uint32_t value = 0;
  if (!parseUnsigned(text, value)) return;
  // Clamped to the field's range: "300" typed into a uint8_t field stores 255.
  it->set(std::min(value, it->maximum));
  refresh();
}

KindInspection humanInspection(HumanParams& block) {
  std::vector<InspectField> fields;
  // Customize values get ids 100 upward, shown read only.
  for (int i = 0; i < kCustomizeCount; ++i) fields.push_back(field(100 + i, "[" + std::to_string(i) + "]", block.customize[i], false));
  fields.push_back(field(200, "raceCode", block.raceCode, false));
  fields.push_back(field(201, "hair", block.hairId, false));
  fields.push_back(field(202, "face", block.faceId, false));
  fields.push_back(field(203, "tail", block.tailId, false));
  // One race field per variant slot, ids from 210.
  for (int s = 0; s < kHumanVariantSlots; ++s)
    fields.push_back(field(210 + s, std::string("race ") + kHumanSlotNames[s], block.modelRace[s], false));
  std::vector<InspectLine> lines;
  for (int s = 0; s < kHumanVariantSlots; ++s) {
    // Each slot takes ids 300 + 10 × slot: slot 2 uses 320, 321 and 322 for set, variant and
    // stain, and 323 for its variant line.
    fields.push_back(field(300 + 10 * s, std::string(kHumanSlotNames[s]) + " set", block.equipment[s].setId, false));
    fields.push_back(field(301 + 10 * s, "variant", block.equipment[s].variant, false));
    fields.push_back(field(302 + 10 * s, "stain", block.equipment[s].stain, false));
    lines.push_back({303 + 10 * s, [&block, s] { return imcLine(block.variants[s]); }});
  }
  lines.push_back({500, [&block] { return equipFlagLine(block); }});
  // Before each refresh the human's derived ids are recomputed from the block.
  return KindInspection(std::move(fields), std::move(lines), [&block] { deriveHumanIds(block); });
}

KindInspection demihumanInspection(DemihumanParams& block) {
  std::vector<InspectField> fields = {field(100, "Demihuman", block.demihumanId, false)};
  for (int s = 0; s < 5; ++s) {
    fields.push_back(field(200 + 10 * s, std::string(kDemihumanSlotNames[s]) + " set", block.equipment[s].setId, false));
    fields.push_back(field(201 + 10 * s, "variant", block.equipment[s].variant, false));
    fields.push_back(field(202 + 10 * s, "stain", block.equipment[s].stain, false));
  }
  // Demihumans show no text lines; their preparation looks up the slots' variants.
  return KindInspection(std::move(fields), {}, [&block] { lookupDemihumanVariants(block); });
}

KindInspection monsterInspection(MonsterParams& block) {
  return bodyInspection(block, false, [&block] { lookupMonsterVariant(block); });
}

KindInspection weaponInspection(MonsterParams& block) {
  // Same as the monster dialog plus the stain field, with the weapon's variant lookup.
  return bodyInspection(block, true, [&block] { lookupWeaponVariant(block); });
}

}  // namespace qorin::ui
