// The character-creation colours handed to the shaders, from the charamake
// palette file.
#include <cstring>

#include "chara/CmpFormat.h"
#include "chara/RaceTableFiles.h"
#include "chara/RaceTables.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

constexpr const char* kCmpPath = "chara/xls/charamake/human.cmp";

struct CmpTable {
  static constexpr bool kGameData = true;
  detail::TableSlot slot;
};
// The slot lives in the current process context, so each context keeps its own palette table.
detail::TableSlot& cmpSlot() { return currentContext().get<CmpTable>().slot; }

struct Rgba {
  uint8_t c[4] = {0, 0, 0, 0};
};

// The four bytes at offset; (0, 0, 0, 0) when they are not all in the file.
Rgba colourAt(ByteView file, int64_t offset) {
  Rgba out;
  constexpr size_t kSize = static_cast<size_t>(cmp::kColourSize);
  // A negative offset comes from a negative group: race 0, tribe 1, sex 0 gives 4*0 + 0 + 0 - 2 =
  // -2, so every lookup in that group starts at -10240.
  if (offset < 0 || !file.has(static_cast<size_t>(offset), kSize)) return out;
  for (size_t i = 0; i < kSize; ++i) out.c[i] = file.u8(static_cast<size_t>(offset) + i);
  return out;
}

float lin(uint8_t x) {
  // Squares the 0 to 1 value as a rough sRGB-to-linear step: byte 128 gives about 0.502, then
  // 0.252.
  const float f = x / 255.0f;
  return f * f;
}

// Only red, green and blue go through lin; alpha is taken as given.
Vector4 linear(const Rgba& c, float alpha) { return {lin(c.c[0]), lin(c.c[1]), lin(c.c[2]), alpha}; }

}  // namespace

void charamakeColours(HumanParams& block, Vector4 colours[kCharamakeColourCount], Vector4& decalColour) {
  ByteView file = detail::loadTable(cmpSlot(), kCmpPath);
  const uint8_t* cz = block.customize;
  const int race = block.race();
  // Example: race 1, tribe 2, sex 1 gives 4 + 2 + 1 - 2 = 5, so the group starts at 5 * 5120 =
  // 25600.
  const int64_t group = cmp::group(race, block.tribe(), block.sex());

  const Rgba skin = colourAt(file, cmp::groupColourAt(group, cz[kCustomizeSkinColour]));
  const Rgba pairFirst = colourAt(file, cmp::groupPairAt(group, cz[kCustomizeHairColour]));
  // The second colour of a hair pair sits one colour (4 bytes) after the first.
  const Rgba pairSecond = colourAt(file, cmp::groupPairAt(group, cz[kCustomizeHairColour]) + cmp::kColourSize);
  const Rgba sharedB = colourAt(file, cmp::sharedColourAt(cz[kCustomizeSharedColourB]));
  const Rgba sharedA = colourAt(file, cmp::sharedColourAt(cz[kCustomizeSharedColourA]));
  const Rgba third = colourAt(file, cmp::groupThirdAt(group, cz[kCustomizeGroupColour]));
  const Rgba decal = colourAt(file, cmp::decalColourAt(cz[kCustomizeDecalColour]));

  // Only races 1 and 5 take the skin alpha from the palette; the others get an opaque skin colour.
  colours[0] = linear(skin, (race == 1 || race == 5) ? skin.c[3] / 255.0f : 1.0f);
  colours[1] = {0.0625f, 0.0625f, 0.0625f, 1.0f};
  colours[2] = {0, 0, 0, 0};
  colours[3] = linear(pairFirst, pairFirst.c[3] / 255.0f);
  colours[4] = linear(pairSecond, pairSecond.c[3] / 255.0f);
  colours[5] = colours[3];
  colours[6] = linear(sharedB, 1.0f);
  colours[7] = linear(sharedA, 0.0f);
  colours[8] = linear(third, third.c[3] / 255.0f);
  // The decal colour is not squared, unlike the nine colours, so it stays in the palette's own
  // scale.
  decalColour = {decal.c[0] / 255.0f, decal.c[1] / 255.0f, decal.c[2] / 255.0f, decal.c[3] / 255.0f};

  // The block keeps the colour bytes behind the nine colours and the decal
  // colour, so a changed palette entry counts as a changed block.
  const Rgba constantGrey{{16, 16, 16, 255}};
  // The order follows colours[0..9] and the decal, so 10 entries of 4 bytes fill the 40-byte
  // charamake field; entry 5 repeats the first hair colour because colours[5] copies colours[3].
  const Rgba sources[10] = {skin, constantGrey, Rgba{}, pairFirst, pairSecond, pairFirst, sharedB, sharedA, third, decal};
  for (int i = 0; i < 10; ++i) std::memcpy(block.charamake + 4 * i, sources[i].c, 4);
}

}  // namespace qorin
