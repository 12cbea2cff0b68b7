// Packed integers, markup records and their expansion into text.
#include <cstring>

#include "SheetFixture.h"
#include "sheets/TextMarkup.h"
#include "sheets/Utf8Text.h"

namespace qorin::test {
namespace {

using namespace tools;

// The view spans exactly size() bytes, so decodeInt sees each case's bytes and no terminator after
// them; a form that reads past them reaches the view's end and gives width 0.
ByteView view(const std::string& s) { return ByteView(s.data(), s.size()); }

// Each case decodes from offset 0 and checks both the returned width, the count of bytes the form
// takes, and what the variable holds afterwards.
TEST(PackedInt, EveryFormGivesItsValueAndWidth) {
  struct Case {
    std::string bytes;
    uint32_t value;  // 0x5EED: the form has no value and keeps the variable's
    size_t width;
  } cases[] = {
      {"\x01", 0, 1},
      {"\x06", 5, 1},
      {"\xCF", 0xCE, 1},
      {"\xD0", 0x5EED, 1},
      {"\xDF", 0x5EED, 1},
      {"\xE0\x05\xF1\x02", 0x5EED, 4},     // two operands
      {"\xE7\xE8\x02\x03", 0x5EED, 4},     // an operand with its own operand, then one more
      {"\xE8\xF2\x01\x02", 0x5EED, 4},     // one operand
      {"\xEC", 0x5EED, 1},
      {"\xEF", 0x5EED, 1},
      {std::string("\xF0\xE0", 2), 0xE0, 2},
      {std::string("\xF1\x12", 2), 0x1200, 2},
      {std::string("\xF2\x12\x34", 3), 0x1234, 3},
      {std::string("\xF3\x12", 2), 0x120000, 2},
      {std::string("\xF4\x12\x34", 3), 0x120034, 3},
      {std::string("\xF5\x12\x34", 3), 0x123400, 3},
      {std::string("\xF6\x12\x34\x56", 4), 0x123456, 4},
      {std::string("\xF7\x12", 2), 0x12000000, 2},
      {std::string("\xF8\x12\x34", 3), 0x12000034, 3},
      {std::string("\xF9\x12\x34", 3), 0x12003400, 3},
      {std::string("\xFA\x12\x34\x56", 4), 0x12003456, 4},
      {std::string("\xFB\x12\x34", 3), 0x12340000, 3},
      {std::string("\xFC\x12\x34\x56", 4), 0x12340056, 4},
      {std::string("\xFD\x12\x34\x56", 4), 0x12345600, 4},
      {std::string("\xFE\x12\x34\x56\x78", 5), 0x12345678, 5},
      {std::string("\xFF\x04" "abc", 5), 0, 5},  // a length of 3, then three bytes
      // Running past the bytes: width 0.
      {std::string("\xF2\x12", 2), 0x5EED, 0},
      {std::string("\xFE\x12\x34\x56", 4), 0x5EED, 0},
      {std::string("\xFF\x09" "ab", 4), 0x5EED, 0},
      {std::string("\xE0\x05", 2), 0x5EED, 0},
      {"", 0x5EED, 0},
  };
  // All cases are decoded under one capture, so the check after the loop covers every one: the F0
  // E0 case traces nothing, unlike F0 05 in the next test.
  TraceCapture trace;
  for (const Case& c : cases) {
    uint32_t value = 0x5EED;
    EXPECT_EQ(decodeInt(view(c.bytes), 0, value), c.width) << testing::PrintToString(c.bytes);
    EXPECT_EQ(value, c.value) << testing::PrintToString(c.bytes);
  }
  EXPECT_TRUE(trace.lines().empty()) << trace.all();
  // A chain of operand forms deeper than any real text is refused, not followed.
  std::string chain(100000, '\xE8');
  uint32_t value = 0;
  // Only the width is checked; a lone 0x01 decodes with width 1, so width 0 here comes from the
  // chain being refused.
  EXPECT_EQ(decodeInt(view(chain + "\x01"), 0, value), 0u);
}

TEST(PackedInt, AnF0FormWithAOneByteValueIsTraced) {
  TraceCapture trace;
  uint32_t value = 0;
  // The same F0 form as the table's F0 E0 case still decodes, to 5 with width 2, and also writes
  // one trace line naming its bytes.
  EXPECT_EQ(decodeInt(view(std::string("\xF0\x05", 2)), 0, value), 2u);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(trace.lines(), std::vector<std::string>{"Need fix! [F0]05\r\n"});
}

TEST(PackedInt, TheWriterRoundTripsEveryWidth) {
  for (uint32_t v : {0u, 1u, 0xCEu, 0xCFu, 0xFFu, 0x100u, 0x1234u, 0x10000u, 0xABCDEFu, 0x1000000u, 0x12345678u,
                     0xFFFFFFFFu}) {
    std::string packed = packInt(v);
    // Starting from ~v, which never equals v, a decode that leaves the variable untouched cannot
    // pass.
    uint32_t back = ~v;
    EXPECT_EQ(decodeInt(view(packed), 0, back), packed.size()) << v;
    EXPECT_EQ(back, v);
  }
  for (int form = 0xF0; form <= 0xFE; ++form) {
    // present holds one bit per byte position, from 1 for 0xF0 to 15 for 0xFE. For 0xF5, present
    // is 6 and v is 0xD2 << 8 | 0xD3 << 16 = 0xD3D200; distinct nonzero bytes make a byte put in
    // the wrong place show.
    unsigned present = form - 0xEF;
    uint32_t v = 0;
    for (int byte = 0; byte < 4; ++byte)
      if (present & (1u << byte)) v |= (0xD1u + byte) << (8 * byte);
    std::string packed = packIntAs(static_cast<uint8_t>(form), v);
    uint32_t back = 0;
    EXPECT_EQ(decodeInt(view(packed), 0, back), packed.size()) << form;
    EXPECT_EQ(back, v) << form;
  }
}

// Copies the text with its terminator when it fits; with a smaller capacity only the first
// capacity bytes go in, unterminated, as in the capacity-1 case below. The strlen check ties the
// returned length to the terminator expandInPlace writes.
std::string expand(const std::string& text, size_t capacity = 1024) {
  std::vector<char> buffer(capacity);
  std::memcpy(buffer.data(), text.c_str(), std::min(text.size() + 1, capacity));
  size_t n = expandInPlace(buffer.data(), capacity);
  EXPECT_EQ(std::strlen(buffer.data()), n);
  return std::string(buffer.data(), n);
}

TEST(TextMarkup, RecordsExpandByKind) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  } cases[] = {
      {"plain", "plain text", "plain text"},
      {"empty", "", ""},
      {"line break", std::string("one\x02\x10\x01\x03two"), "one\r\ntwo"},
      {"both alternatives", "<" + bothAlternativesRecord("one", "two") + ">", "<onetwo>"},
      {"alternatives with markup", bothAlternativesRecord("a" + lineBreakRecord() + "b",
                                                          bothAlternativesRecord("c", "d")),
       "a\r\nbcd"},
      {"condition of operand form", markupRecord(0x08, "\xE0\x02\x03" + stringOperand("x") + stringOperand("y")),
       "xy"},
      {"second operand missing", markupRecord(0x08, "\x02" + stringOperand("x") + "\x05"), "x"},
      {"other kinds vanish", "a" + markupRecord(0x20, "\x05\x06") + "b" + markupRecord(0x48, "") + "c", "abc"},
      {"any end byte", "a" + markupRecord(0x10, "", 0x7E) + "b", "a\r\nb"},
      {"length of a form without value", std::string("a\x02\x10\xD5\x03") + "b", "a\r\nb"},
      {"wide length form", "a\x02\x10\xF0\x01z\x03" "b", "a\r\nb"},
      {"record past the text", "ab" + markupRecord(0x10, "xyz").substr(0, 5), "ab"},
      {"record cut after 0x02", "ab\x02", "ab"},
      {"operand past the body", "a" + markupRecord(0x08, "\x02\xFF\x20xy") + "b", "ab"},
  };
  // Each case runs through a 1,024-byte buffer, more than any of them needs, so only the markup
  // decides the result.
  for (const Case& c : cases) EXPECT_EQ(expand(c.text), c.expected) << c.what;
}

TEST(TextMarkup, ExpansionsAreCutAtTheirBuffersEnds) {
  // The whole expansion within the caller's buffer.
  std::string breaks;
  for (int i = 0; i < 20; ++i) breaks += lineBreakRecord();
  std::string lines;
  for (int i = 0; i < 20; ++i) lines += "\r\n";
  // 20 breaks expand to 40 characters, which fit in 81 bytes with the terminator.
  EXPECT_EQ(expand(breaks, 81), lines);
  char small[8];
  TextWriter cut(small, sizeof small);
  MarkupContext cutContext;
  // The 8-byte writer keeps 7 characters and the terminator, so the fourth break is cut after its
  // carriage return.
  copyExpand(view(breaks), -1, cut, cutContext);
  cut.terminate();
  EXPECT_EQ(std::string(small), "\r\n\r\n\r\n\r");
  // Capacity 1 holds only the terminator, so even plain text comes back empty.
  EXPECT_EQ(expand("abc", 1), "");
  // Each alternative within its 4,096-byte operand buffer.
  std::string big(5000, 'a');
  MarkupContext context;
  std::vector<char> out(20000);
  TextWriter writer(out.data(), out.size());
  std::string record = bothAlternativesRecord(big, "tail");
  // The 5,000 a's are cut to 4,095 plus a terminator, yet the return still counts every byte of
  // the record, and tail follows the cut text.
  EXPECT_EQ(expandPayload(view(record), 0, writer, context), record.size());
  EXPECT_EQ(std::string(writer.text()), std::string(4095, 'a') + "tail");
}

TEST(TextMarkup, DeepNestingEndsWithoutExhaustingTheStack) {
  std::string text = "core";
  for (int i = 0; i < 2000; ++i) text = bothAlternativesRecord(text, "");
  // 70,000 bytes is enough room that the result comes from the nesting bound, not from the
  // buffer's end.
  std::string result = expand(text, 70000);
  EXPECT_EQ(result, "");  // deeper than any real text: the inner records vanish
  std::string shallow = "core";
  // Each level puts "<" first and the deeper record second, so ten levels give ten '<' and then
  // core.
  for (int i = 0; i < 10; ++i) shallow = bothAlternativesRecord("<", shallow);
  EXPECT_EQ(expand(shallow), std::string(10, '<') + "core");
}

TEST(Utf8Text, IllFormedSequencesBecomeReplacementCharacters) {
  // r is the replacement character U+FFFD in UTF-8.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xC3", "a" + r},
      {"\xE2\x82x", r + "x"},              // a truncated sequence is one replacement
      {"\xC0\xAF", r + r},                 // overlong
      {"\xE0\x80\x80", r + r + r},         // overlong three-byte
      {"\xED\xA0\x80", r + r + r},         // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
      {"\xFF\xFE", r + r},
      {"\x80x", r + "x"},
  };
  for (const Case& c : cases) {
    std::string out;
    // out starts empty for each case, so it holds only what appendUtf8Replacing added.
    appendUtf8Replacing(out, c.in);
    EXPECT_EQ(out, c.out) << testing::PrintToString(c.in);
  }
}

}  // namespace
}  // namespace qorin::test
