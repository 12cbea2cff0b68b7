/*
 * Assembles a plt file in one pass: header, animation, owner and redirect records are appended in
 * that order, while their folder and name strings collect in two string areas that are appended
 * last, with their offsets patched into the header.
 */
#include "tools/chara/PltWriter.h"

#include "chara/PltFormat.h"
#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {
namespace {

// Offsets into the string areas are 16-bit fields.
uint16_t stringOffset(StringArea& area, const std::string& text) {
  // Repeated text returns its first offset, so each string is stored once per area.
  return checkedU16(area.add(text), "string offset");
}

}  // namespace

std::vector<uint8_t> makePlt(const PltFile& file) {
  using namespace plt;
  StringArea folders, names;
  ByteWriter out;
  out.padTo(kHeaderSize);
  // Only the animation and owner counts go in the header; counts above 0xFFFF throw.
  out.patch<uint16_t>(kAnimationCountAt, checkedU16(file.animations.size(), "animation count"));
  out.patch<uint16_t>(kOwnerCountAt, checkedU16(file.owners.size(), "owner count"));
  out.patch<uint32_t>(kUnreadWordAt, 0);
  for (const PltAnimation& a : file.animations) {
    const size_t at = out.size();
    out.padTo(at + kAnimationSize);
    out.patch<uint32_t>(at + kAnimationFlagsAt, a.flags);
    out.patch<uint16_t>(at + kAnimationFolderAt, stringOffset(folders, a.folder));
    out.patch<uint16_t>(at + kAnimationNameAt, stringOffset(names, a.name));
  }
  for (const PltOwner& o : file.owners) {
    const size_t at = out.size();
    out.padTo(at + kOwnerSize);
    out.patch<uint16_t>(at + kOwnerIdAt, o.ownerId);
    out.patch<uint16_t>(at + kOwnerKindAt, o.tableKind);
    out.patch<uint16_t>(at + kOwnerSetAt, o.setNumber);
    out.patch<uint16_t>(at + kOwnerFirstRedirectAt, o.firstRedirectGroup);
    for (size_t i = 0; i < kOwnerGroupBitsSize; ++i) out.patch<uint8_t>(at + kOwnerGroupBitsAt + i, o.groupBits[i]);
  }
  for (const PltRedirect& r : file.redirects) {
    const size_t at = out.size();
    out.padTo(at + kRedirectSize);
    out.patch<int16_t>(at + kRedirectOwnerIdAt, r.ownerId);
    out.patch<int16_t>(at + kRedirectKindAt, r.tableKind);
    out.patch<int16_t>(at + kRedirectSetAt, r.setNumber);
    out.patch<int16_t>(at + kRedirectFolderAt, static_cast<int16_t>(stringOffset(folders, r.folder)));
  }
  // The folder area is placed after the redirects because they add folders too; in the sample
  // table all four animations share folder offset 0 and both idle names share name offset 0, while
  // missing sits at 5.
  out.patch<uint32_t>(kFolderAreaAt, static_cast<uint32_t>(out.size()));
  out.raw(folders.bytes);
  out.patch<uint32_t>(kNameAreaAt, static_cast<uint32_t>(out.size()));
  out.raw(names.bytes);
  return out.bytes;
}

}  // namespace qorin::tools
