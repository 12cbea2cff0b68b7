// Packed integers of sheet text markup.
#include <bit>

#include "platform/core/Trace.h"
#include "sheets/TextMarkup.h"

namespace qorin {
namespace {

// Operand forms (E0 to EB, FF) hold further packed integers; a chain of them
// deeper than this is taken as damage.
constexpr int kMaxPackedIntNesting = 16;

size_t decodeAt(ByteView bytes, size_t at, uint32_t& value, int depth) {
  if (!bytes.has(at, 1) || depth > kMaxPackedIntNesting) return 0;
  uint8_t b = bytes.u8(at);
  if (b < 0xD0) {
    value = b - 1u;
    return 1;
  }
  if (b < 0xE0 || (b >= 0xEC && b < 0xF0)) return 1;
  if (b < 0xEC) {
    // One operand (E8 to EB) or two (E0 to E7); their values are not kept.
    size_t width = 1;
    for (int operands = b < 0xE8 ? 2 : 1; operands > 0; --operands) {
      uint32_t ignored = 0;
      size_t w = decodeAt(bytes, at + width, ignored, depth + 1);
      if (w == 0) return 0;
      width += w;
    }
    return width;
  }
  if (b == kStringOperand) {
    uint32_t length = 0;
    size_t w = decodeAt(bytes, at + 1, length, depth + 1);
    if (w == 0 || !bytes.has(at + 1 + w, length)) return 0;
    value = 0;
    return 1 + w + length;
  }
  // F0 to FE: the low four bits of (b + 1) say which of the value's four bytes
  // follow, most significant first; the bytes not listed are zero.
  unsigned present = b - 0xEFu;
  size_t count = static_cast<size_t>(std::popcount(present));
  if (!bytes.has(at + 1, count)) return 0;
  uint32_t v = 0;
  size_t p = at + 1;
  for (int byte = 3; byte >= 0; --byte)
    if (present & (1u << byte)) v |= uint32_t{bytes.u8(p++)} << (8 * byte);
  // Such a value has a one-byte form; the game data should not hold it.
  if (b == 0xF0 && v < 0xD0) debugTrace("Need fix! [F0]%02X\r\n", v);
  value = v;
  return 1 + count;
}

}  // namespace

size_t decodeInt(ByteView bytes, size_t at, uint32_t& value) { return decodeAt(bytes, at, value, 0); }

}  // namespace qorin
