#pragma once
// Which attributes (switchable submesh groups) and shapes of each model slot
// apply, from the piece's variant entry, the regions the other worn pieces
// cover and, for a human face, the customize bytes. The rules only decide;
// the character hands each slot's decision to its model.
#include <array>
#include <vector>

#include "chara/HumanParams.h"
#include "chara/RaceTables.h"

namespace qorin {

struct SlotAttributes {
  enum class Reset { None, Masks, All };
  // None: the slot is left as loaded. Masks: all attributes on, no shape.
  // All: the same and visible again.
  Reset reset = Reset::None;
  bool visible = true;  // only meaningful with Reset::All (false: not drawn)
  std::vector<const char*> hidden;  // setAttribute(name, off), in rule order
  std::vector<const char*> shapes;  // setShape(name, on), in rule order
};

struct AttributeDecision {
  std::array<SlotAttributes, kModelSlotCount> slots;
  EqpFlags eqpFlags;  // published for the human's inspection
};

// Variant families: the attribute name of letter i (0 to 9) of a family.
enum class VariantAttributeFamily { Head, Body, Hands, Legs, Feet, BodyModel };
const char* variantAttributeName(VariantAttributeFamily family, int letter);
// The variant rule: hide the family's name of every clear bit 0 to 9.
void applyVariantRule(SlotAttributes& slot, VariantAttributeFamily family, uint16_t attributeMask);

// The human's rules for every slot; eqp is combineEqp of the block.
AttributeDecision humanAttributes(const HumanParams& block, const EqpFlags& eqp);
inline AttributeDecision humanAttributes(const HumanParams& block) { return humanAttributes(block, combineEqp(block)); }
AttributeDecision demihumanAttributes(const DemihumanParams& block);
// Monster and weapon (one body model in slot 0).
AttributeDecision bodyModelAttributes(const MonsterParams& block);

// "EquipFlag: %02X %02X %02X %02X %02X %02X %02X %02X".
void formatEqpFlags(const EqpFlags& flags, char* out, size_t capacity);

}  // namespace qorin
