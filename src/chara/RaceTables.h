#pragma once
// The race tables a human borrows by: which race's model an equipment or
// accessory piece uses (".eqdp"), which body regions worn pieces cover
// (".eqp"), which extra skeletons exist (".est"), how a borrowed model is bent
// to the wearer's race (".pbd") and the character-creation colours (".cmp").
// Each file is read whole on first use and kept; a failed read is tried again
// at the next lookup. The caches are the process context's.
#include <cstdint>
#include <string_view>

#include "chara/HumanParams.h"
#include "platform/core/ByteView.h"
#include "platform/math/MathTypes.h"

namespace qorin {

// The 22 race codes that have deformer parameter files, in table order.
constexpr int kListedRaceCodes[] = {101, 201, 301, 401, 501, 601, 701, 801, 901, 1001, 1101,
                                    1201, 1301, 1401, 104, 204, 504, 604, 704, 804, 9104, 9204};
// The position of a race code in kListedRaceCodes, -1 when unlisted.
int listedRaceIndex(int raceCode);

// --- Equipment deformer parameters (".eqdp") ---------------------------------

// The entry of a set id in the bytes of an ".eqdp" file; 0 for anything the
// file does not hold (absent block, block past the count, block size 0,
// entry past the end).
uint16_t eqdpEntry(ByteView file, uint32_t setId);
uint16_t equipmentDeformerEntry(int raceCode, int setId);
uint16_t accessoryDeformerEntry(int raceCode, int setId);
// True when the entry says the race has its own model of part q (0 to 4).
inline bool eqdpHasModel(uint16_t entry, int part) { return (entry >> (2 * part + 1)) & 1; }
// Writes the model race of a slot (0 to 9) of the block: the race whose model
// file the piece is taken from.
void decideModelRace(HumanParams& block, int slot);

// --- Equipment parameters (".eqp") -------------------------------------------

// What the worn pieces cover, by sections: bytes 0-1 head, 2-3 body, 4-5
// hands, 6 legs, 7 feet.
struct EqpFlags {
  uint8_t bytes[8] = {0xF0, 0x3F, 0x00, 0x3F, 0x70, 0x00, 0x60, 0x00};

  uint8_t operator[](int n) const { return bytes[n]; }
  // The u16 at byte 2n.
  uint16_t u16(int n) const { return uint16_t(bytes[2 * n] | (bytes[2 * n + 1] << 8)); }
  // The first 32 bits.
  uint32_t low32() const { return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (uint32_t(bytes[3]) << 24); }
  bool operator==(const EqpFlags&) const = default;
};

// The 8-byte entry of a set id (set id 0 is looked up as 1), or null. The
// pointer stays valid while the process context lives.
const uint8_t* eqpEntry(int setId);
EqpFlags combineEqp(const HumanParams& block);

// --- Skeleton templates (".est") ---------------------------------------------

enum SkeletonTemplateTable : int {
  kTemplateFace = 1,
  kTemplateHair = 2,
  kTemplateHeadExtra = 3,  // "extra_met"
  kTemplateBodyExtra = 4,  // "extra_top"
};
// The skeleton number of (race code, part id) in a table; -1 when the table
// number is not 1 to 4, the file cannot be read, holds no keys or lacks the key.
int32_t skeletonTemplate(int table, int raceCode, int partId);

// --- Bone deformer (".pbd") --------------------------------------------------

// The matrix that bends a bone of a model made for modelRace to a character of
// characterRace: the product of the bone's matrices of the character's race
// and each ancestor up to (not including) the model race's deformer. A 3x4
// affine matrix held in rows 0 to 2 of out (row 3 is 0, 0, 0, 1). False, with
// the identity, when the race is not in the file or the chain never meets the
// model race.
bool deformerMatrix(int modelRace, int characterRace, std::string_view boneName, Matrix& out);

// --- Charamake colours (".cmp") ----------------------------------------------

constexpr int kCharamakeColourCount = 9;
// The customize colours the shaders get, and the face decal colour. Also
// writes the colour bytes behind them into the block's charamake values.
void charamakeColours(HumanParams& block, Vector4 colours[kCharamakeColourCount], Vector4& decalColour);

// Archive reads issued by the race tables in this process context (for tests
// of the caching).
uint32_t raceTableReads();

}  // namespace qorin
