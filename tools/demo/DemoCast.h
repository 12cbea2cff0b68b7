#pragma once
// Who is in the demo: the two playable characters' customize bytes and
// equipment, and the ids of every model family. The sheets, the character
// list and the content builders all take them from here.
#include <array>
#include <cstdint>

namespace qorin::demo {

constexpr int kRaceMain = 101;  // race 1, tribe 1, male, body type 1
constexpr int kRaceTail = 701;  // race 4, tribe 7, male: borrows race 101's equipment
constexpr int kFaceSkeleton = 2;
constexpr int kHairIds[] = {2, 3};
constexpr int kFaceIds[] = {1, 2};
constexpr int kTailId = 1;
constexpr int kSetTraveller = 6001, kSetRobe = 6002;
constexpr int kMetSkeletonSet = kSetTraveller;  // the hat has a head-extra skeleton
constexpr int kAccEar = 1, kAccNeck = 2, kAccWrist = 3, kAccRing = 4;
constexpr int kDemihumanId = 1001, kDemihumanSet = 1;
constexpr int kMonsterId = 1, kMonsterBody = 1;
constexpr int kWeaponId = 101, kWeaponBody = 1;

struct EquipEntry {
  uint16_t set = 0;
  uint8_t variant = 0;
  uint8_t stain = 0;
  uint32_t packed() const { return set | (uint32_t(variant) << 16) | (uint32_t(stain) << 24); }
};

struct HumanLook {
  std::array<uint8_t, 26> customize{};
  std::array<EquipEntry, 10> equipment{};
};

// Aldric: race 101 in the traveller's outfit, dyed, with every accessory.
inline HumanLook aldric() {
  HumanLook h;
  h.customize = {1, 0, 1, 50, 1, 1, 2, 50, 3, 5, 12, 0, 0x01, 2, 1, 5, 1, 1, 1, 1, 3, 50, 0, 50, 0, 0};
  h.equipment = {{{kSetTraveller, 1, 0}, {kSetTraveller, 1, 3}, {kSetTraveller, 1, 0}, {kSetTraveller, 1, 6},
                  {kSetTraveller, 1, 0}, {kAccEar, 1, 0}, {kAccNeck, 1, 0}, {kAccWrist, 1, 0}, {kAccRing, 1, 0},
                  {kAccRing, 1, 0}}};
  return h;
}

// Mira: race 701 with a tail and face paint, in the robe borrowed from race 101.
inline HumanLook mira() {
  HumanLook h;
  h.customize = {4, 0, 1, 50, 7, 2, 3, 50, 10, 20, 40, 0, 0x00, 4, 2, 20, 2, 2, 2, 2, 1, 50, 1, 50, 1, 6};
  h.equipment = {{{kSetRobe, 1, 0}, {kSetRobe, 1, 1}, {kSetRobe, 1, 0}, {kSetRobe, 2, 5}, {kSetRobe, 1, 0},
                  {0, 0, 0}, {kAccNeck, 1, 0}, {kAccWrist, 1, 0}, {kAccRing, 1, 0}, {0, 0, 0}}};
  return h;
}

}  // namespace qorin::demo
