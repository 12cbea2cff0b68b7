/*
 * Lists and resolves the animation files an owner loads, using the animation load table.
 * papLoadTable reads the table once per process context into PltCache and works out where each
 * string of the folder and name areas ends. PltView then cuts the header counts to what the file
 * holds and decodes animation, owner and redirect records on demand. Both lookups walk the
 * animation records in order, find the caller's owner record, and send each record either to a
 * redirect's owner folder or to the caller's own folder.
 */
#include "chara/PapLoadTable.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "archive/GameArchive.h"
#include "chara/CharaPaths.h"
#include "chara/PltFormat.h"
#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

constexpr const char* kPltPath = "chara/xls/animation/papLoadTable.plt";

// The end (offset of the terminating zero) of the string at each offset a
// record can give in one string area (a u16 offset), as far as the file goes;
// kNoEnd where the string runs to the end of the file.
struct StringEnds {
  static constexpr uint32_t kNoEnd = 0xFFFFFFFF;
  uint64_t area = 0;
  std::vector<uint32_t> ends;

  // One backward pass sets ends[k] to the file offset of the first zero at or after areaStart + k.
  // Example: an area at 100 in a 104-byte file holding a, b, 0, c gives ends 102, 102, 102,
  // kNoEnd.
  void build(ByteView file, uint64_t areaStart) {
    area = areaStart;
    ends.clear();
    // An area offset at or past the end leaves ends empty, so every string lookup in that area
    // fails. This is always the case when the table could not be read, because the bytes are then
    // empty.
    if (areaStart >= file.size()) return;
    // A record gives a u16 offset, so at most 0x10000 offsets are kept, or fewer when the file
    // ends sooner.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(0x10000, file.size() - areaStart));
    ends.resize(count);
    // The zero at or after the last offset, then backwards from there.
    const size_t last = static_cast<size_t>(areaStart) + count - 1;
    // Only the tail from the last kept offset onward is searched forward; the loop below finds
    // every zero inside the kept range.
    const void* zero = std::memchr(file.data() + last, 0, file.size() - last);
    uint32_t end = zero ? static_cast<uint32_t>(static_cast<const uint8_t*>(zero) - file.data()) : kNoEnd;
    for (size_t k = count; k-- > 0;) {
      if (file.data()[areaStart + k] == 0) end = static_cast<uint32_t>(areaStart + k);
      ends[k] = end;
    }
  }
};

struct PltCache {
  static constexpr bool kGameData = true;
  bool loaded = false;
  ByteBuffer bytes;
  // Where each string that a record can name ends, worked out once at load:
  // scanning from every record's string would read to the end of the file
  // for each record of a table whose strings run on without a terminator
  // (sixty thousand records over a megabyte: tens of gigabytes for one list).
  StringEnds folderEnds, nameEnds;
};
// There is one cache per process context, shared by every lookup that runs in it.
PltCache& cache() { return currentContext().get<PltCache>(); }

struct AnimationRecord {
  uint32_t flags = 0;
  std::string_view folder;
  std::string_view name;
};

struct OwnerRecord {
  size_t at = 0;  // offset of the record in the file
  uint16_t firstRedirectGroup = 0;
  uint16_t setNumber = 0;
};

struct Redirect {
  int tableKind = 0;
  int ownerId = 0;
  int setNumber = 0;
  std::string_view folder;
};

// The table with its counts cut to the records that lie inside the file.
struct PltView {
  ByteView file;
  uint32_t animationCount = 0;
  uint32_t ownerCount = 0;
  size_t ownersAt = 0;
  size_t redirectsAt = 0;
  size_t redirectCount = 0;
  const StringEnds& folderEnds;
  const StringEnds& nameEnds;

  // Each count is cut so its records end inside the file. Example: with a 100-byte file and a
  // header count of 20, 84 bytes remain, so animationCount is 10, owners start at 96, no 72-byte
  // owner fits and redirectCount is 0.
  PltView(ByteView bytes, const PltCache& loaded)
      : file(bytes), folderEnds(loaded.folderEnds), nameEnds(loaded.nameEnds) {
    using namespace plt;
    // A file shorter than the header keeps every count at 0, so no record is ever read.
    if (!file.has(0, kHeaderSize)) return;
    const size_t available = file.size() - kHeaderSize;
    animationCount =
        std::min<uint32_t>(file.u16(kAnimationCountAt), static_cast<uint32_t>(available / kAnimationSize));
    ownersAt = static_cast<size_t>(plt::ownersAt(animationCount));
    // animationCount is already clamped, so ownersAt never passes the file size and this
    // subtraction cannot wrap.
    ownerCount = std::min<uint32_t>(file.u16(kOwnerCountAt), static_cast<uint32_t>((file.size() - ownersAt) / kOwnerSize));
    redirectsAt = ownersAt + kOwnerSize * ownerCount;
    // The redirect count is not taken from the header: it is every whole 8-byte record from
    // redirectsAt to the end of the file, string areas included.
    redirectCount = (file.size() - redirectsAt) / kRedirectSize;
  }

  // A string of an area; false when it does not start and end inside the file.
  bool areaString(const StringEnds& area, uint64_t offset, std::string_view& out) const {
    if (offset >= area.ends.size() || area.ends[offset] == StringEnds::kNoEnd) return false;
    const size_t at = static_cast<size_t>(area.area + offset);
    // ends holds file offsets, not area offsets, so the length is the stored end minus the
    // string's own start.
    out = std::string_view(reinterpret_cast<const char*>(file.data()) + at, area.ends[offset] - at);
    return true;
  }

  // r must be below animationCount so that the record lies in the file. The result is false when
  // either string does not end inside the file.
  bool animation(uint32_t r, AnimationRecord& out) const {
    const size_t at = static_cast<size_t>(plt::animationAt(r));
    out.flags = file.u32(at + plt::kAnimationFlagsAt);
    return areaString(folderEnds, file.u16(at + plt::kAnimationFolderAt), out.folder) &&
           areaString(nameEnds, file.u16(at + plt::kAnimationNameAt), out.name);
  }

  size_t ownerAt(size_t o) const { return ownersAt + plt::kOwnerSize * o; }

  // Scans linearly and returns the first owner record matching all three numbers, or -1 when none
  // does.
  int findOwner(int tableKind, int ownerId, int setNumber) const {
    for (uint32_t o = 0; o < ownerCount; ++o) {
      const size_t at = ownerAt(o);
      if (file.u16(at + plt::kOwnerIdAt) == ownerId && file.u16(at + plt::kOwnerKindAt) == tableKind &&
          file.u16(at + plt::kOwnerSetAt) == setNumber)
        return static_cast<int>(o);
    }
    return -1;
  }

  // o must be an index that findOwner returned.
  OwnerRecord owner(int o) const {
    OwnerRecord rec;
    rec.at = ownerAt(size_t(o));
    rec.setNumber = file.u16(rec.at + plt::kOwnerSetAt);
    rec.firstRedirectGroup = file.u16(rec.at + plt::kOwnerFirstRedirectAt);
    return rec;
  }

  uint8_t groupByte(const OwnerRecord& o, uint32_t byte) const { return file.u8(o.at + plt::kOwnerGroupBitsAt + byte); }
  bool groupBit(const OwnerRecord& o, uint32_t g) const { return (groupByte(o, g / 8) >> (g % 8)) & 1; }

  // The redirect of animation record r under owner o; false when there is none
  // or its record is not a whole record of the file.
  bool redirect(const OwnerRecord& o, uint32_t r, Redirect& out) const {
    const uint32_t g = r / plt::kRecordsPerGroup;
    if (g >= plt::kGroupBitCount || !groupBit(o, g)) return false;
    // Redirects are packed: only groups whose bit is set take four consecutive records, counted
    // from the owner's first redirect group, so the set bits below g count the packed groups
    // before it. Example: r = 10 is group 2, position 2; with bits 0 and 2 set, one group lies
    // below, so a first group of 5 gives index (5 + 1) * 4 + 2 = 26.
    uint32_t below = 0;
    for (uint32_t byte = 0; byte < g / 8; ++byte) below += std::popcount(groupByte(o, byte));
    below += std::popcount(static_cast<uint8_t>(groupByte(o, g / 8) & ((1u << (g % 8)) - 1)));
    const uint64_t index =
        (uint64_t(o.firstRedirectGroup) + below) * plt::kRecordsPerGroup + (r % plt::kRecordsPerGroup);
    if (index >= redirectCount) return false;
    const size_t at = redirectsAt + plt::kRedirectSize * static_cast<size_t>(index);
    out.ownerId = file.i16(at + plt::kRedirectOwnerIdAt);
    out.tableKind = file.i16(at + plt::kRedirectKindAt);
    out.setNumber = file.i16(at + plt::kRedirectSetAt);
    const int16_t folderOffset = file.i16(at + plt::kRedirectFolderAt);
    // Redirect fields are signed, so a kind outside 0 to 3 or a negative folder offset counts as
    // no redirect.
    if (out.tableKind < 0 || out.tableKind > 3 || folderOffset < 0) return false;
    return areaString(folderEnds, uint64_t(folderOffset), out.folder);
  }
};

// Weapons and unknown kinds get 0, so for them no record passes a kind-bit test.
uint32_t kindBit(int tableKind) {
  switch (tableKind) {
    case kPapHuman:
      return plt::kHumanBit;
    case kPapMonster:
      return plt::kMonsterBit;
    case kPapDemihuman:
      return plt::kDemihumanBit;
    default:
      return 0;
  }
}

std::string animationPath(const std::string& prefix, int setNumber, std::string_view folder, std::string_view name) {
  // The views are copied into strings because %s needs a terminated string and a view into the
  // table has no terminator. Example: prefix chara/human/c0101, set 1, folder resident and name
  // idle give chara/human/c0101/animation/a0001/resident/idle.pap.
  return formatGamePath("%s/animation/a%04d/%s/%s.pap", prefix.c_str(), setNumber, std::string(folder).c_str(),
                        std::string(name).c_str());
}

std::string weaponResidentPath(int ownerId, int setNumber) {
  return formatGamePath("chara/weapon/w%04d/animation/a%04d/wp_common/resident/weapon.pap", ownerId, setNumber);
}

// A pattern matches its exact name. When it holds a '*', it also matches any name that starts with
// the text before the first '*'; text after the star is not compared. Example: emot_* matches
// emot_wave.
bool nameMatches(std::string_view pattern, std::string_view name) {
  if (pattern == name) return true;
  const size_t star = pattern.find('*');
  if (star == std::string_view::npos) return false;
  return name.starts_with(pattern.substr(0, star));
}

}  // namespace

std::string papOwnerPrefix(int tableKind, int ownerId) {
  switch (tableKind) {
    case kPapHuman:
      return formatGamePath("chara/human/c%04d", ownerId);
    case kPapMonster:
      return formatGamePath("chara/monster/m%04d", ownerId);
    case kPapDemihuman:
      return formatGamePath("chara/demihuman/d%04d", ownerId);
    case kPapWeapon:
      return formatGamePath("chara/weapon/w%04d", ownerId);
    default:
      return {};
  }
}

// A failed read leaves loaded false, so the next call reads again and rebuilds both string
// indexes.
ByteView papLoadTable() {
  PltCache& c = cache();
  if (!c.loaded) {
    c.bytes.clear();
    c.loaded = readFile(kPltPath, c.bytes) != kEntryNone;
    if (!c.loaded) c.bytes.clear();
    const ByteView file(c.bytes.data(), c.bytes.size());
    c.folderEnds.build(file, file.u32(plt::kFolderAreaAt));
    c.nameEnds.build(file, file.u32(plt::kNameAreaAt));
  }
  return c.loaded ? ByteView(c.bytes.data(), c.bytes.size()) : ByteView();
}


std::vector<std::string> listAnimationPaths(int tableKind, int ownerId, int setNumber) {
  std::vector<std::string> paths;
  // Weapons skip the table: their one resident file is the whole list.
  if (tableKind == kPapWeapon) {
    paths.push_back(weaponResidentPath(ownerId, setNumber));
    return paths;
  }
  // Past this point only kinds 0 to 2 reach the table.
  if (tableKind < 0 || tableKind > 3) return paths;
  const PltView plt(papLoadTable(), cache());
  const uint32_t bit = kindBit(tableKind);
  const std::string prefix = papOwnerPrefix(tableKind, ownerId);
  const int o = plt.findOwner(tableKind, ownerId, setNumber);
  // The default OwnerRecord is a placeholder that is only read when o is non-negative.
  const OwnerRecord owner = o >= 0 ? plt.owner(o) : OwnerRecord{};
  for (uint32_t r = 0; r < plt.animationCount; ++r) {
    AnimationRecord rec;
    if (!plt.animation(r, rec)) continue;
    // Without an owner record, any record carrying one of the no-owner flags plus the kind bit is
    // listed under the caller's own folder and set.
    if (o < 0) {
      if ((rec.flags & plt::kAppliesWithoutOwner) != 0 && (rec.flags & bit))
        paths.push_back(animationPath(prefix, setNumber, rec.folder, rec.name));
      continue;
    }
    // With an owner record, the record needs the owner-listing flag as well as the kind bit.
    if (!(rec.flags & plt::kListedForOwners) || !(rec.flags & bit)) continue;
    Redirect d;
    // A redirect replaces the owner folder, the set and the folder string, but the record's own
    // name is kept, including any '*'.
    if (plt.redirect(owner, r, d))
      paths.push_back(animationPath(papOwnerPrefix(d.tableKind, d.ownerId), d.setNumber, d.folder, rec.name));
    else
      paths.push_back(animationPath(prefix, setNumber, rec.folder, rec.name));
  }
  return paths;
}

std::string findAnimationPath(int tableKind, int ownerId, int setNumber, std::string_view folder,
                              std::string_view name) {
  if (tableKind == kPapWeapon) return weaponResidentPath(ownerId, setNumber);
  const std::string prefix = papOwnerPrefix(tableKind, ownerId);
  const PltView plt(papLoadTable(), cache());
  const int o = plt.findOwner(tableKind, ownerId, setNumber);
  if (o >= 0) {
    const OwnerRecord owner = plt.owner(o);
    for (uint32_t r = 0; r < plt.animationCount; ++r) {
      AnimationRecord rec;
      // Unlike the list, no flags are checked here: the first record with the same folder and a
      // matching name pattern decides the result.
      if (!plt.animation(r, rec) || rec.folder != folder || !nameMatches(rec.name, name)) continue;
      Redirect d;
      if (plt.redirect(owner, r, d))
        return animationPath(papOwnerPrefix(d.tableKind, d.ownerId), d.setNumber, d.folder, name);
      // owner.setNumber equals setNumber, because findOwner matched on it.
      return animationPath(prefix, owner.setNumber, folder, name);
    }
  }
  // This covers both no owner record and no matching record: the path is the owner's own folder.
  return animationPath(prefix, setNumber, folder, name);
}

bool isAnimationPattern(std::string_view path) { return path.find('*') != std::string_view::npos; }

}  // namespace qorin
