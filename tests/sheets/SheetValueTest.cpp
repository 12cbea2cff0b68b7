// Cell values of every column type, and cells that lie outside their row or page.
#include <bit>
#include <cstring>

#include "SheetFixture.h"
#include "sheets/SheetFormat.h"

namespace qorin::test {
namespace {

using tools::SheetWriter;

TEST_F(SheetTest, EveryColumnTypeWritesItsValueInHostOrder) {
  struct Case {
    uint32_t type;
    uint64_t stored;
    std::vector<uint8_t> expected;  // the buffer's first bytes after the call (buffer starts all 0xAA)
  };
  auto le = [](uint64_t v, size_t n) {
    std::vector<uint8_t> b(n);
    std::memcpy(b.data(), &v, n);
    return b;
  };
  std::vector<Case> cases = {
      {1, 0xF1, {0xF1, 0xAA}},
      {2, 0x80, {0x80, 0xAA}},
      {3, 0x7F, {0x7F, 0xAA}},
      {4, 0xFF01, le(0xFF01, 2)},
      {5, 0x1234, le(0x1234, 2)},
      {6, 0xFFFFFFFE, le(0xFFFFFFFE, 4)},
      {7, 0x12345678, le(0x12345678, 4)},
      {9, std::bit_cast<uint32_t>(1.5f), le(std::bit_cast<uint32_t>(1.5f), 4)},
      {11, 0x0000000100000002ull, le(0x0000000100000002ull, 8)},  // bytes 00 00 00 01 00 00 00 02
      {8, 5, {0xAA, 0xAA}},
      {10, 0x0102030405060708ull, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
      {12, 5, {0xAA}},
      {24, 5, {0xAA}},
      {33, 5, {0xAA}},
  };
  SheetWriter s("Types");
  for (const Case& c : cases) s.addColumn(c.type);
  s.addPage(0, 1);
  for (uint32_t i = 0; i < cases.size(); ++i) s.setNumber(0, i, cases[i].stored);
  use({&s});
  for (uint32_t i = 0; i < cases.size(); ++i) {
    std::vector<uint8_t> buffer(16, 0xAA);
    EXPECT_EQ(getSheetValue("Types", 0, i, buffer.data(), buffer.size()), cases[i].type);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + cases[i].expected.size()), cases[i].expected)
        << "type " << cases[i].type;
  }
}

TEST_F(SheetTest, FlagColumnsReadTheirBitOfASharedByte) {
  SheetWriter s("Flags");
  for (uint32_t type = 25; type <= 32; ++type) s.addColumn(type, 2);
  s.addColumn(3, 0);
  s.addPage(0, 1);
  s.setNumber(0, 8, 0xFF);
  s.setNumber(0, 2, 1);  // type 27: bit 2
  s.setNumber(0, 7, 1);  // type 32: bit 7
  use({&s});
  for (uint32_t column = 0; column < 8; ++column) {
    uint8_t v = 0xAA;
    EXPECT_EQ(getSheetValue("Flags", 0, column, &v, 1), 25 + column);
    EXPECT_EQ(v, column == 2 || column == 7 ? 1 : 0) << column;
  }
}

TEST_F(SheetTest, ValuesWiderThanTheBufferAreNotWritten) {
  SheetWriter s("Narrow");
  s.addColumn(7);
  s.addColumn(kSheetText);
  s.addPage(0, 1);
  s.setNumber(0, 0, 0x01020304);
  s.setText(0, 1, "abcdef");
  use({&s});
  uint8_t small[3] = {9, 9, 9};
  EXPECT_EQ(getSheetValue("Narrow", 0, 0, small, sizeof small), 7u);
  EXPECT_EQ(small[0], 9);
  char cut[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(getSheetValue("Narrow", 0, 1, cut, sizeof cut), 0u);
  EXPECT_STREQ(cut, "abc");
  EXPECT_EQ(getSheetValue("Narrow", 0, 1, nullptr, 0), 0u);
}

TEST_F(SheetTest, CellsOutsideTheirRowOrPageAreMissing) {
  // Fixed part of 8 bytes: a number at 0, a text at 4; columns 2 and 3 lie past it.
  SheetWriter s("Odd");
  s.addColumn(7, 0);
  s.addColumn(kSheetText, 4);
  s.addColumn(7, 6);
  s.addColumn(3, 8);
  s.setFixedRowSize(8);
  s.addPage(0, 3);
  s.setNumber(0, 0, 1);
  s.setText(0, 1, "first");
  s.setNumber(1, 0, 2);
  s.setText(1, 1, "last");
  use({&s});
  uint32_t v = 0;
  EXPECT_EQ(getSheetValue("Odd", 0, 0, &v, sizeof v), 7u);
  EXPECT_EQ(getSheetValue("Odd", 0, 2, &v, sizeof v), kSheetNoCell);  // 6 + 4 > 8
  EXPECT_EQ(getSheetValue("Odd", 0, 3, &v, sizeof v), kSheetNoCell);  // starts at the fixed part's end
  EXPECT_EQ(getSheetValue("Odd", 0, 4, &v, sizeof v), kSheetNoCell);  // no such column
  EXPECT_EQ(getSheetValue("Odd", 0, 0xFFFFFFFFu, &v, sizeof v), kSheetNoCell);

  // The page's last row: its text without terminator ends with the page; a
  // string offset past the page, or a fixed part cut by the page's end, is missing.
  std::vector<uint8_t> page = s.pageBytes(0);
  ASSERT_EQ(page.back(), 0);
  std::vector<uint8_t> unterminated(page.begin(), page.end() - 1);
  std::vector<uint8_t> farText = page;
  size_t lastRow = page.size() - 5 - 8 - 6;  // "last\0", fixed part, row header
  farText[lastRow + 6 + 4] = 0x7F;
  std::vector<uint8_t> cutFixed(page.begin(), page.begin() + lastRow + 6 + 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> page;
    uint32_t column;
    uint32_t expectedType;
    std::string expectedText;
  } cases[] = {
      {"unterminated", unterminated, 1, 0, "last"},
      {"text past the page", farText, 1, kSheetNoCell, ""},
      {"fixed part cut", cutFixed, 0, kSheetNoCell, ""},
      {"fixed part cut, text field", cutFixed, 1, kSheetNoCell, ""},
  };
  for (const Case& c : cases) {
    startAfresh();
    archive = {};
    archive.addStandard(s.headerPath(), s.headerBytes());
    archive.addStandard(s.pagePath(0), c.page);
    use({});
    char buffer[32] = "junk";
    EXPECT_EQ(getSheetValue("Odd", 1, c.column, buffer, sizeof buffer), c.expectedType) << c.what;
    if (c.expectedType == 0) {
      EXPECT_EQ(std::string(buffer), c.expectedText) << c.what;
    }
    EXPECT_EQ(getSheetValue("Odd", 0, 0, &v, sizeof v), 7u) << c.what;  // the first row is whole
  }
}

}  // namespace
}  // namespace qorin::test
