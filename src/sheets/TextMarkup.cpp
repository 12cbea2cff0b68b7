// Expanding the markup records of sheet texts.
#include "sheets/TextMarkup.h"

#include <algorithm>
#include <cstring>

#include "sheets/DataSheet.h"

namespace qorin {
namespace {

// A referenced sheet's cell as it would be read into a buffer of the operand
// size: the raw text cut to fit, then expanded within the same size.
void expandSheetReference(ByteView body, TextWriter& out, MarkupContext& context) {
  char name[kMarkupSheetNameBufferSize];
  TextWriter nameOut(name, sizeof name);
  size_t at = decodeStringExpr(body, 0, nameOut, context);
  nameOut.terminate();
  uint32_t rowId = 0, column = 0;
  size_t w = decodeInt(body, at, rowId);
  if (w == 0 || decodeInt(body, at + w, column) == 0) return;
  if (context.referenceDepth >= kMaxSheetReferenceDepth || context.referencesLeft <= 0) return;
  --context.referencesLeft;
  SheetCell cell;
  if (!findSheetCell(name, rowId, column, cell) || cell.column.type != kSheetText) return;
  std::string_view raw = cell.text.cstring(0);
  raw = raw.substr(0, kMarkupOperandBufferSize - 1);
  TextWriter part = out.part(kMarkupOperandBufferSize - 1);
  ++context.referenceDepth;
  copyExpand(ByteView(raw.data(), raw.size()), -1, part, context);
  --context.referenceDepth;
  out.commit(part);
}

// Writes the first string operand's text, then the second's; each is cut as
// its own operand buffer would cut it. The condition before them is skipped.
void expandBothAlternatives(ByteView body, TextWriter& out, MarkupContext& context) {
  uint32_t condition = 0;
  size_t at = decodeInt(body, 0, condition);
  if (at == 0) return;
  for (int operand = 0; operand < 2; ++operand) {
    TextWriter part = out.part(kMarkupOperandBufferSize - 1);
    at += decodeStringExpr(body, at, part, context);
    out.commit(part);
  }
}

}  // namespace

size_t decodeStringExpr(ByteView bytes, size_t at, TextWriter& out, MarkupContext& context) {
  if (bytes.u8(at) != kStringOperand || !bytes.has(at, 1)) return 0;
  uint32_t length = 0;
  size_t w = decodeInt(bytes, at + 1, length);
  if (w == 0 || !bytes.has(at + 1 + w, length)) return 0;
  copyExpand(bytes.sub(at + 1 + w, length), length, out, context);
  return 1 + w + length;
}

size_t expandPayload(ByteView text, size_t at, TextWriter& out, MarkupContext& context) {
  if (!text.has(at, 2)) return 0;
  uint8_t kind = text.u8(at + kMarkupKindAt);
  uint32_t length = 0;  // the forms without a value give an empty body
  size_t w = decodeInt(text, at + kMarkupLengthAt, length);
  if (w == 0) return 0;
  uint64_t width = 2 + uint64_t{w} + length + 1;
  if (width > text.size() - at) return 0;
  if (context.nesting >= kMaxMarkupNesting) return static_cast<size_t>(width);
  ByteView body = text.sub(at + 2 + w, length);
  ++context.nesting;
  switch (kind) {
    case kMarkupLineBreak:
      out.put("\r\n");
      break;
    case kMarkupBothAlternatives:
      expandBothAlternatives(body, out, context);
      break;
    case kMarkupSheetReference:
      expandSheetReference(body, out, context);
      break;
    default:
      break;  // every other kind vanishes from the text
  }
  --context.nesting;
  return static_cast<size_t>(width);
}

void copyExpand(ByteView source, int64_t count, TextWriter& out, MarkupContext& context) {
  if (count == 0) return;
  size_t limit = count < 0 ? source.size() : static_cast<size_t>(std::min<uint64_t>(count, source.size()));
  ByteView text = source.sub(0, source.cstring(0).size());
  text = text.sub(0, std::min(limit, text.size()));
  for (size_t i = 0; i < text.size() && !out.full();) {
    uint8_t b = text.u8(i);
    if (b != kMarkupStart) {
      out.put(static_cast<char>(b));
      ++i;
      continue;
    }
    size_t width = expandPayload(text, i, out, context);
    if (width == 0) break;  // the record runs past the text: the text ends here
    i += width;
  }
}

size_t expandInPlace(char* text, size_t capacity) {
  if (!text || capacity == 0) return 0;
  // The expansion reads from a copy of the text; nothing it calls comes back
  // here, so one copy per thread serves.
  static thread_local char scratch[kMarkupExpansionBufferSize];
  capacity = std::min(capacity, kMarkupExpansionBufferSize);
  size_t length = strnlen(text, capacity - 1);
  std::memcpy(scratch, text, length);
  TextWriter out(text, capacity);
  MarkupContext context;
  copyExpand(ByteView(scratch, length), static_cast<int64_t>(length), out, context);
  out.terminate();
  return out.size();
}

}  // namespace qorin
