#pragma once
// What the two character table targets share: the seeds (one of each table,
// from our writers, and the lookup keys) and the lookups through the
// functions that use the tables. The targets differ in how the tables reach
// those functions: through an archive built for every input, or served from
// memory.
#include <cstdint>
#include <string>
#include <vector>

namespace qorin::fuzz {

enum CharaTablePart { kImc, kEqdp, kEqp, kEst, kPbd, kCmp, kPlt, kKeys, kCharaTablePartCount };

// The game paths every table is looked for at, by the keys of an input.
struct CharaTablePaths {
  int race = 0;
  int raceCode = 0;
  std::string eqdp, accessory;
};
CharaTablePaths charaTablePaths(const std::vector<uint8_t>& keys);
extern const char* const kEstPaths[4];
constexpr const char* kEqpPath = "chara/xls/equipmentParameter/equipmentParameter.eqp";
constexpr const char* kPbdPath = "chara/xls/boneDeformer/human.pbd";
constexpr const char* kCmpPath = "chara/xls/charamake/human.cmp";
constexpr const char* kPltPath = "chara/xls/animation/papLoadTable.plt";

void writeCharaTableSeeds(const char* folder);

// Every lookup, with the tables already where the functions find them.
void readCharaTables(const std::vector<std::vector<uint8_t>>& parts, const CharaTablePaths& paths);

}  // namespace qorin::fuzz
