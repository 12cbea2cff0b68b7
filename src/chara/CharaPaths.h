#pragma once
// Every game path a character is made of, built from its parameter block:
// models, variant files, materials, skeletons and the face decal. Plain
// functions, so the character kinds and the describe command share one rule.
#include <cstdint>
#include <string>
#include <string_view>

#include "chara/HumanParams.h"

namespace qorin {

// Skeleton roles, in the order of a character's skeleton pointers and poses.
enum SkeletonRole : int { kRoleBase = 0, kRoleFace = 1, kRoleHair = 2, kRoleMet = 3, kRoleTop = 4 };
constexpr int kSkeletonRoleCount = 5;
// "base", "face", "hair", "met", "top".
const char* skeletonRoleName(int role);

// printf into a game path.
std::string formatGamePath(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The part of a material name after its last '/' (all of it without one).
std::string_view materialFileName(std::string_view name);

// The rule every kind starts from: the name as stored in the model, with a
// "/material/material/" folder turned into "/material/v0001/".
std::string defaultMaterialPath(std::string_view name);

// --- Human -----------------------------------------------------------------

// The model of a slot; empty when the slot holds none (head set id 0,
// accessory set id 0, tail id 0, slots 13 and 14).
std::string humanModelPath(const HumanParams& block, int slot);
// Whether a model path is one of equipment set 0 ("chara/equipment/e0000/..."
// or a demihuman's ".../obj/equipment/e0000/..."): a slot with no piece in it
// still builds that path and tries it, and the archive usually lacks the file.
bool isUnsetEquipmentPath(std::string_view path);
std::string equipmentImcPath(int setId);
std::string accessoryImcPath(int setId);
// The race whose body skin materials a race code uses.
int bodyRaceOf(int raceCode);
// The material a model of the slot loads for a material name it stores.
std::string humanMaterialPath(const HumanParams& block, int slot, std::string_view name);
// The skeleton of a role; empty when the character has none for it (the face,
// hair and head-extra tables are asked through skeletonTemplate).
std::string humanSkeletonPath(const HumanParams& block, int role);
// "chara/common/texture/decal_face/_decal_%d.tex" with the face paint number.
std::string faceDecalPath(const HumanParams& block);
// The same into `path`, whose storage is reused: the frame asks every frame.
void assignFaceDecalPath(const HumanParams& block, std::string& path);
// The face number of the face model path (slot 11).
int humanFaceModelNumber(const HumanParams& block);

// --- Demihuman, monster, weapon ---------------------------------------------

std::string demihumanModelPath(const DemihumanParams& block, int slot);
std::string demihumanImcPath(int demihumanId, int setId);
std::string demihumanMaterialPath(const DemihumanParams& block, int slot, std::string_view name);
std::string demihumanSkeletonPath(int demihumanId);

std::string monsterModelPath(const MonsterParams& block);
std::string monsterImcPath(int monsterId, int bodyId);
std::string monsterMaterialPath(const MonsterParams& block, std::string_view name);
std::string monsterSkeletonPath(int monsterId);

std::string weaponModelPath(const MonsterParams& block);
// The weapon id whose variant file a weapon reads (families 3 and 12 above 50
// share the file of the id 50 below).
int weaponVariantFileId(int weaponId);
std::string weaponImcPath(int weaponId, int bodyId);
std::string weaponMaterialPath(const MonsterParams& block, std::string_view name);
std::string weaponSkeletonPath(int weaponId);

}  // namespace qorin
