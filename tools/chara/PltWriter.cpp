#include "tools/chara/PltWriter.h"

#include <map>

#include "tools/chara/TableBytes.h"

namespace qorin::tools {
namespace {

// A string area that stores each distinct string once.
struct StringArea {
  TableBytes bytes;
  std::map<std::string, uint16_t> offsets;
  uint16_t add(const std::string& s) {
    auto it = offsets.find(s);
    if (it != offsets.end()) return it->second;
    const uint16_t at = checkedU16(bytes.size(), "string offset");
    bytes.cstring(s);
    offsets[s] = at;
    return at;
  }
};

}  // namespace

std::vector<uint8_t> makePlt(const PltFile& file) {
  StringArea folders, names;
  TableBytes out;
  out.u16(checkedU16(file.animations.size(), "animation count"));
  out.u16(checkedU16(file.owners.size(), "owner count"));
  out.u32(0);
  const size_t folderAreaField = out.put<uint32_t>(0);
  const size_t nameAreaField = out.put<uint32_t>(0);
  for (const PltAnimation& a : file.animations) {
    out.u32(a.flags);
    out.u16(folders.add(a.folder));
    out.u16(names.add(a.name));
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
    out.i16(static_cast<int16_t>(folders.add(r.folder)));
  }
  out.patch<uint32_t>(folderAreaField, static_cast<uint32_t>(out.size()));
  out.raw(folders.bytes.bytes.data(), folders.bytes.size());
  out.patch<uint32_t>(nameAreaField, static_cast<uint32_t>(out.size()));
  out.raw(names.bytes.bytes.data(), names.bytes.size());
  return out.bytes;
}

}  // namespace qorin::tools
