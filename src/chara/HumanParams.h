#pragma once
// The parameter blocks the dialogs edit and the characters compare byte for
// byte, and the variant entry they embed. Their layouts are the game's own and
// fixed: the static_asserts below keep every field at its offset.
#include <cstddef>
#include <cstdint>

namespace qorin {

// One variant of one part in an ".imc" file, copied as its six bytes. A
// value-initialised entry is all zeros, like a fresh parameter block.
struct ImcEntry {
  uint8_t materialVersion = 0;  // the number after v in the material folder; 0: the model's own path
  uint8_t decal = 0;
  uint16_t attributeMask = 0;  // bit i: attribute letter i ("a" to "j") of the piece
  uint8_t vfxId = 0;
  uint8_t lastByte = 0;  // not interpreted
};
static_assert(sizeof(ImcEntry) == 6);

// The entry used when there is no variant file or no entry for the part.
constexpr ImcEntry kDefaultImcEntry{0, 0, 0x03FF, 0, 0};

// One worn piece: set id, variant, stain (dye).
struct EquipmentEntry {
  uint16_t setId = 0;
  uint8_t variant = 0;
  uint8_t stain = 0;
};
static_assert(sizeof(EquipmentEntry) == 4);

// Indices of the customize bytes this program reads.
enum CustomizeByte : int {
  kCustomizeRace = 0,
  kCustomizeSex = 1,
  kCustomizeBodyType = 2,
  kCustomizeHeight = 3,
  kCustomizeTribe = 4,
  kCustomizeFace = 5,
  kCustomizeHairstyle = 6,
  kCustomizeSkinColour = 8,
  kCustomizeSharedColourA = 9,
  kCustomizeHairColour = 10,
  kCustomizeFaceFeatures = 12,
  kCustomizeGroupColour = 13,
  kCustomizeBrow = 14,
  kCustomizeSharedColourB = 15,
  kCustomizeEye = 16,
  kCustomizeNose = 17,
  kCustomizeCheek = 18,
  kCustomizeMouth = 19,
  kCustomizeTail = 22,
  kCustomizeFacePaint = 24,
  kCustomizeDecalColour = 25,
};
constexpr int kCustomizeCount = 26;

// The human's model slots; 0 to 9 also index the equipment entries, the
// model races and the variant entries.
enum HumanSlot : int {
  kSlotHead = 0,
  kSlotBody = 1,
  kSlotHands = 2,
  kSlotLegs = 3,
  kSlotFeet = 4,
  kSlotEars = 5,
  kSlotNeck = 6,
  kSlotWrists = 7,
  kSlotRightRing = 8,
  kSlotLeftRing = 9,
  kSlotHair = 10,
  kSlotFace = 11,
  kSlotTail = 12,
};
constexpr int kModelSlotCount = 15;
constexpr int kHumanEquipmentSlots = 13;  // equipment entries 0 to 12
constexpr int kHumanVariantSlots = 10;    // pieces with a model race and a variant entry

// The file-name suffix of a human (and demihuman) model slot; empty for 13, 14.
const char* slotSuffix(int slot);
// Equipment slots 0 to 4 are parts 0 to 4 of the equipment family, accessory
// slots 5 to 9 parts 0 to 4 of the accessory family.
inline bool isAccessorySlot(int slot) { return slot >= 5 && slot <= 9; }
inline int slotPart(int slot) { return slot % 5; }

// Everything a human shows follows from this block (212 bytes).
struct HumanParams {
  uint8_t customize[kCustomizeCount] = {};  // character-creation bytes
  uint16_t raceCode = 0;                   // derived: the number after c in every human path
  uint16_t hairId = 0;                     // derived
  uint16_t faceId = 0;                     // derived
  uint16_t tailId = 0;                     // derived; 0 means no tail
  uint16_t modelRace[kHumanVariantSlots] = {};  // derived per equipment and accessory slot
  uint8_t unused54[6] = {};
  EquipmentEntry equipment[kHumanEquipmentSlots] = {};
  ImcEntry variants[kHumanVariantSlots] = {};  // filled by deriveHumanIds
  uint8_t charamake[40] = {};                  // written by the colour step; only compared

  uint8_t& race() { return customize[kCustomizeRace]; }
  uint8_t race() const { return customize[kCustomizeRace]; }
  uint8_t& sex() { return customize[kCustomizeSex]; }
  uint8_t sex() const { return customize[kCustomizeSex]; }
  uint8_t& bodyType() { return customize[kCustomizeBodyType]; }
  uint8_t bodyType() const { return customize[kCustomizeBodyType]; }
  uint8_t& tribe() { return customize[kCustomizeTribe]; }
  uint8_t tribe() const { return customize[kCustomizeTribe]; }
  uint8_t& face() { return customize[kCustomizeFace]; }
  uint8_t face() const { return customize[kCustomizeFace]; }
  uint8_t& hairstyle() { return customize[kCustomizeHairstyle]; }
  uint8_t hairstyle() const { return customize[kCustomizeHairstyle]; }
};

static_assert(sizeof(HumanParams) == 212);
static_assert(offsetof(HumanParams, customize) == 0);
static_assert(offsetof(HumanParams, raceCode) == 26);
static_assert(offsetof(HumanParams, hairId) == 28);
static_assert(offsetof(HumanParams, faceId) == 30);
static_assert(offsetof(HumanParams, tailId) == 32);
static_assert(offsetof(HumanParams, modelRace) == 34);
static_assert(offsetof(HumanParams, unused54) == 54);
static_assert(offsetof(HumanParams, equipment) == 60);
static_assert(offsetof(HumanParams, variants) == 112);
static_assert(offsetof(HumanParams, charamake) == 172);

// A demihuman: its id and five equipment pieces (52 bytes).
struct DemihumanParams {
  uint16_t demihumanId = 0;  // the number after d in the paths
  EquipmentEntry equipment[5] = {};
  ImcEntry variants[5] = {};
};
static_assert(sizeof(DemihumanParams) == 52);
static_assert(offsetof(DemihumanParams, equipment) == 2);
static_assert(offsetof(DemihumanParams, variants) == 22);

// A monster or a weapon: one body of a numbered model family (14 bytes).
struct MonsterParams {
  uint16_t modelId = 0;  // the number after m (monster) or w (weapon)
  uint16_t bodyId = 0;   // the number after b
  uint16_t unused4 = 0;  // only compared
  uint8_t variant = 0;
  uint8_t stain = 0;
  ImcEntry variantEntry{};
};
static_assert(sizeof(MonsterParams) == 14);
static_assert(offsetof(MonsterParams, variant) == 6);
static_assert(offsetof(MonsterParams, stain) == 7);
static_assert(offsetof(MonsterParams, variantEntry) == 8);

// "v:%04d decal:%03d atr:%04X avfx:%04d ?:%02X", the form the dialogs show.
void formatImcEntry(const ImcEntry& entry, char* out, size_t capacity);

}  // namespace qorin
