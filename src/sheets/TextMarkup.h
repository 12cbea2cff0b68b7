#pragma once
// The markup records embedded in sheet texts and their expansion into plain
// text. A record is 0x02, a kind byte, a packed length L, L bytes of body and
// an end byte; kinds 0x10 (line break), 0x08 (two alternatives, both shown)
// and 0x28 (the text of another sheet's cell) expand, every other kind
// vanishes.
//
// Damaged or hostile text is bounded everywhere: a record or operand whose
// length runs past its text ends the text there; output that does not fit
// its buffer is cut; records nested too deeply, and sheet references that
// lead back into themselves, expand to nothing.
#include <cstddef>
#include <cstdint>

#include "platform/core/ByteView.h"
#include "sheets/TextWriter.h"

namespace qorin {

constexpr uint8_t kMarkupStart = 0x02;
// A markup record: the start byte, its kind, then the length of its body as a
// packed integer.
constexpr size_t kMarkupKindAt = 1;
constexpr size_t kMarkupLengthAt = 2;
constexpr uint8_t kMarkupLineBreak = 0x10;
constexpr uint8_t kMarkupBothAlternatives = 0x08;
constexpr uint8_t kMarkupSheetReference = 0x28;
constexpr uint8_t kMarkupEnd = 0x03;
constexpr uint8_t kStringOperand = 0xFF;

// Fixed buffers of the expansion (each holds a terminator).
constexpr size_t kMarkupExpansionBufferSize = 65536;
constexpr size_t kMarkupOperandBufferSize = 4096;
constexpr size_t kMarkupSheetNameBufferSize = 256;

// Records within records (through string operands and referenced texts)
// deeper than this expand to nothing, so hostile nesting cannot exhaust the
// stack.
constexpr int kMaxMarkupNesting = 64;
// Sheet references within referenced texts deeper than this expand to
// nothing: a text that refers to itself, directly or through other sheets,
// ends there.
constexpr int kMaxSheetReferenceDepth = 8;
// Sheet references one expansion follows at most; later ones expand to
// nothing. Bounds the work of texts that refer to themselves many times over.
constexpr int kMaxSheetReferencesPerExpansion = 256;

// The state of one expansion, carried through its nested records.
struct MarkupContext {
  int nesting = 0;
  int referenceDepth = 0;
  int referencesLeft = kMaxSheetReferencesPerExpansion;
};

// The packed integer at `at`: returns its width and sets value when the form
// has one (other forms leave value as it was). Returns 0 when the integer runs
// past the bytes or nests too deeply. F0 with a value below 0xD0 traces
// "Need fix! [F0]%02X\r\n".
size_t decodeInt(ByteView bytes, size_t at, uint32_t& value);

// A string operand at `at`: 0xFF, a packed length N, N bytes of text that may
// hold records. Writes the expanded text and returns the operand's width, or 0
// (writing nothing) when there is no string operand there or it runs past the
// bytes.
size_t decodeStringExpr(ByteView bytes, size_t at, TextWriter& out, MarkupContext& context);

// Expands the record that starts (with 0x02) at `at` of text and returns its
// width, whatever its kind; 0 when the record runs past the text.
size_t expandPayload(ByteView text, size_t at, TextWriter& out, MarkupContext& context);

// Copies count bytes of source (count below 0: up to the NUL), expanding each
// record; a count below 1 copies nothing. Stops at a NUL, at the end of the
// source and at a record that runs past it.
void copyExpand(ByteView source, int64_t count, TextWriter& out, MarkupContext& context);

// Replaces each record of the NUL-terminated text in the buffer by its
// expansion. The result is cut to fit capacity bytes (and 65,536) with its
// terminator; returns its length.
size_t expandInPlace(char* text, size_t capacity);

}  // namespace qorin
