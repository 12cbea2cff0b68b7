/*
 * Builds the fixed list of ways the soak run shows a character. Each step fills a CharacterChoice
 * in one of two ways: directly from a demo cast member's kind and parts, or by running a selection
 * dialog's apply function on one sheet row and copying the choice the dialogs share. The list is
 * built once and returned by reference, so every call sees the same steps in the same order.
 */
#include "tools/soak/SoakSteps.h"

#include "chara/CQorinCharactor.h"
#include "tools/demo/DemoCast.h"
#include "ui/CharacterChoice.h"
#include "ui/SelectionApply.h"

namespace qorin::soak {
namespace {

void wear(HumanParams& block, const demo::HumanLook& look) {
  // Resetting first leaves every field the look does not carry at its default, so nothing from an
  // earlier step remains.
  block = HumanParams{};
  for (int i = 0; i < kCustomizeCount; ++i) block.customize[i] = look.customize[i];
  for (int slot = 0; slot < kHumanVariantSlots; ++slot)
    block.equipment[slot] = {look.equipment[slot].set, look.equipment[slot].variant, look.equipment[slot].stain};
}

bool aldric(CharacterChoice& c) {
  c.kind = kKindHuman;
  wear(c.human, demo::aldric());
  return true;
}

bool mira(CharacterChoice& c) {
  c.kind = kKindHuman;
  wear(c.human, demo::mira());
  return true;
}

bool bird(CharacterChoice& c) {
  c.kind = kKindDemihuman;
  c.demihuman = DemihumanParams{};
  c.demihuman.demihumanId = demo::kDemihumanId;
  // All five demihuman slots wear the same demo set, at variant 1 and stain 0.
  for (int slot = 0; slot < 5; ++slot) c.demihuman.equipment[slot] = {demo::kDemihumanSet, 1, 0};
  return true;
}

bool blob(CharacterChoice& c) {
  c.kind = kKindMonster;
  c.monster = MonsterParams{};
  c.monster.modelId = demo::kMonsterId;
  c.monster.bodyId = demo::kMonsterBody;
  c.monster.variant = 1;
  return true;
}

bool sword(CharacterChoice& c) {
  c.kind = kKindWeapon;
  c.weapon = MonsterParams{};
  c.weapon.modelId = demo::kWeaponId;
  c.weapon.bodyId = demo::kWeaponBody;
  c.weapon.variant = 1;
  c.weapon.stain = 4;
  return true;
}

// A dialog's apply path writes the dialogs' choice; the step hands it on.
template <int (*Apply)(uint32_t), uint32_t Row>
bool dialog(CharacterChoice& c) {
  // The apply's result becomes the kind. A result of 0 means the row chose nothing, so the step
  // returns false and the soak run stops with exit 2.
  const int kind = Apply(Row);
  // Copies the choice the apply wrote, replacing whatever the caller passed in.
  c = ui::characterChoice();
  c.kind = static_cast<CharacterKind>(kind);  // the dialog sets the wanted kind from what its apply gave
  return kind != 0;
}

}  // namespace

const std::vector<SoakStep>& soakSteps() {
  // Built on the first call only.
  static const std::vector<SoakStep> steps = {
      {"human Aldric", aldric},
      {"event character 1000169", dialog<ui::applyENpcBase, 1000169>},
      {"demihuman bird", bird},
      {"battle character 1", dialog<ui::applyBNpcBase, 1>},
      {"human Mira", mira},
      {"mount 1", dialog<ui::applyMount, 1>},
      {"monster blob", blob},
      {"event character 1000168", dialog<ui::applyENpcBase, 1000168>},
      {"weapon sword", sword},
      {"battle character 2", dialog<ui::applyBNpcBase, 2>},
      {"companion 1", dialog<ui::applyCompanion, 1>},
      {"event character 1000170", dialog<ui::applyENpcBase, 1000170>},
      {"battle character 3", dialog<ui::applyBNpcBase, 3>},
      {"event character 1000171", dialog<ui::applyENpcBase, 1000171>},
  };
  return steps;
}

}  // namespace qorin::soak
