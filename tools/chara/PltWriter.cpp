#include "tools/chara/PltWriter.h"

#include "tools/bytes/ByteWriter.h"

namespace qorin::tools {
namespace {

// Offsets into the string areas are 16-bit fields.
uint16_t stringOffset(StringArea& area, const std::string& text) {
  return checkedU16(area.add(text), "string offset");
}

}  // namespace

std::vector<uint8_t> makePlt(const PltFile& file) {
  StringArea folders, names;
  ByteWriter out;
  out.u16(checkedU16(file.animations.size(), "animation count"));
  out.u16(checkedU16(file.owners.size(), "owner count"));
  out.u32(0);
  const size_t folderAreaField = out.put<uint32_t>(0);
  const size_t nameAreaField = out.put<uint32_t>(0);
  for (const PltAnimation& a : file.animations) {
    out.u32(a.flags);
    out.u16(stringOffset(folders, a.folder));
    out.u16(stringOffset(names, a.name));
  }
  for (const PltOwner& o : file.owners) {
    out.u16(o.ownerId);
    out.u16(o.tableKind);
    out.u16(o.setNumber);
    out.u16(o.firstRedirectGroup);
    out.raw(o.groupBits.data(), o.groupBits.size());
  }
  for (const PltRedirect& r : file.redirects) {
    out.i16(r.ownerId);
    out.i16(r.tableKind);
    out.i16(r.setNumber);
    out.i16(static_cast<int16_t>(stringOffset(folders, r.folder)));
  }
  out.patch<uint32_t>(folderAreaField, static_cast<uint32_t>(out.size()));
  out.raw(folders.bytes);
  out.patch<uint32_t>(nameAreaField, static_cast<uint32_t>(out.size()));
  out.raw(names.bytes);
  return out.bytes;
}

}  // namespace qorin::tools
