/*
 * Normalises a human block's customize bytes, then derives the race code, hair, face and tail ids,
 * the model race of each piece and the variant entries. deriveHumanIds runs these steps in that
 * order, because decideModelRace reads the race code and set ids that are already in the block.
 */
#include "chara/HumanIds.h"

#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"

namespace qorin {

void clampCustomize(HumanParams& block) {
  uint8_t* cz = block.customize;
  if (block.race() == 0 || block.race() > 6) block.race() = 1;
  if (block.tribe() == 0 || block.tribe() > 12) block.tribe() = 1;
  if (block.sex() > 1) block.sex() = 0;
  if (block.bodyType() == 0 || block.bodyType() > 5) block.bodyType() = 1;
  if (block.face() == 0) block.face() = 1;
  // The mouth and eye bytes keep their high bit (and some low bits) while the value in the low
  // bits is capped at 3 and 5.
  if ((cz[kCustomizeMouth] & 0x7F) > 3) cz[kCustomizeMouth] = (cz[kCustomizeMouth] & 0x83) | 3;
  if (cz[kCustomizeCheek] > 3) cz[kCustomizeCheek] = 3;
  if (cz[kCustomizeNose] > 5) cz[kCustomizeNose] = 5;
  if ((cz[kCustomizeEye] & 0x7F) > 5) cz[kCustomizeEye] = (cz[kCustomizeEye] & 0x85) | 5;
}

int humanRaceCode(const HumanParams& block) {
  static const int kTribeBase[12] = {100, 300, 500, 500, 1100, 1100, 700, 700, 900, 900, 1300, 1300};
  static const int kBodyTypeTerm[5] = {1, 2, 1, 4, 1};
  const int tribe = block.tribe() >= 1 && block.tribe() <= 12 ? block.tribe() : 1;
  const int bodyType = block.bodyType() >= 1 && block.bodyType() <= 5 ? block.bodyType() : 1;
  // Example: tribe 2 (base 300), body type 1 (+1), sex 1 (+100) gives 401.
  int code = kTribeBase[tribe - 1] + kBodyTypeTerm[bodyType - 1] + 100 * (block.sex() & 1);
  // Race 1 with the tail byte's high bit set moves into the 9000 range: 101 becomes 9101.
  if (block.race() == 1 && (block.customize[kCustomizeTail] & 0x80)) code += 9000;
  return code;
}

int humanFaceId(const HumanParams& block) {
  int face = block.face();
  if (face <= 100) {
    // Example: face 3, tribe 2, body type 3 gives 3 + 100 + 90 = 193; faces above 100 stay as they
    // are.
    if (block.tribe() % 2 == 0) face += 100;
    if (block.bodyType() == 3) face += 90;
  }
  return face;
}

int humanTailId(const HumanParams& block) {
  const int tail = block.customize[kCustomizeTail] & 0x7F;
  if (block.race() == 4) return tail;
  // Only races 4 and 6 have a tail, and race 6 with an even tribe adds 100: tail 2 becomes 102.
  if (block.race() == 6) return tail + (block.tribe() % 2 == 0 ? 100 : 0);
  return 0;
}

void deriveHumanIds(HumanParams& block) {
  clampCustomize(block);
  block.raceCode = static_cast<uint16_t>(humanRaceCode(block));
  block.hairId = block.hairstyle();
  block.faceId = static_cast<uint16_t>(humanFaceId(block));
  block.tailId = static_cast<uint16_t>(humanTailId(block));
  // The head and the accessories without a piece keep the model race they had.
  for (int slot = 0; slot < kHumanVariantSlots; ++slot)
    if ((slot >= 1 && slot <= 4) || block.equipment[slot].setId != 0) decideModelRace(block, slot);
  lookupHumanVariants(block);
}

}  // namespace qorin
