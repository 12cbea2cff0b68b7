#pragma once
// The animation load table (".plt"): a header, the animation records, the
// owner records with their redirect group bits, the redirect records, then
// the folder and name string areas.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chara/PltFormat.h"

namespace qorin::tools {

struct PltAnimation {
  uint32_t flags = 0;
  std::string folder;
  std::string name;
};

struct PltOwner {
  uint16_t ownerId = 0;
  uint16_t tableKind = 0;
  uint16_t setNumber = 1;
  uint16_t firstRedirectGroup = 0;
  std::array<uint8_t, plt::kOwnerGroupBitsSize> groupBits{};  // bit g: records 4g to 4g + 3 are redirected

  void setGroup(int g) { groupBits[g / 8] |= uint8_t(1u << (g % 8)); }
};

struct PltRedirect {
  int16_t ownerId = 0;
  int16_t tableKind = 0;
  int16_t setNumber = 1;
  std::string folder;
};

struct PltFile {
  std::vector<PltAnimation> animations;
  std::vector<PltOwner> owners;
  std::vector<PltRedirect> redirects;
};

// Flag bits of an animation record.
constexpr uint32_t kPltOwnerListed = plt::kListedForOwners;
constexpr uint32_t kPltHuman = plt::kHumanBit;
constexpr uint32_t kPltDemihuman = plt::kDemihumanBit;
constexpr uint32_t kPltMonster = plt::kMonsterBit;
constexpr uint32_t kPltGeneral = plt::kGeneralBit;  // one of the bits that apply without an owner record

std::vector<uint8_t> makePlt(const PltFile& file);

}  // namespace qorin::tools
