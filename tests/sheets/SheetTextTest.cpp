// Text cells as the interface shows them: expanded, cut to their buffers, valid UTF-8,
// with sheet references followed and bounded.
#include <cstring>

#include "SheetFixture.h"
#include "sheets/TextMarkup.h"

namespace qorin::test {
namespace {

using namespace tools;

SheetWriter textSheet(const std::string& name) {
  SheetWriter s(name);
  s.addColumn(kSheetText);
  s.addColumn(7);
  s.addPage(0, 100);
  return s;
}

TEST_F(SheetTest, TextCellsExpandTheirMarkupAndFollowSheetReferences) {
  SheetWriter item = textSheet("Item");
  item.setText(1, 0, "Iron " + bothAlternativesRecord("Sword", "s"));
  item.setNumber(1, 1, 42);
  SheetWriter names = textSheet("Names");
  names.setText(0, 0, "A" + lineBreakRecord() + "B");
  names.setText(1, 0, "[" + sheetReferenceRecord("Item", 1, 0) + "]");
  names.setText(2, 0, "[" + sheetReferenceRecord("Item", 1, 1) + "]");    // a number: nothing
  names.setText(3, 0, "[" + sheetReferenceRecord("Nowhere", 1, 0) + "]"); // missing: nothing
  names.setText(4, 0, "[" + sheetReferenceRecord("Item", 2, 0) + "]");    // no such row
  names.setText(5, 0, "caf\xC3\xA9 \xC3 \xFF!");
  names.setNumber(6, 1, 7);
  use({&item, &names});
  EXPECT_EQ(text("Names", 0, 0), "A\r\nB");
  EXPECT_EQ(text("Names", 1, 0), "[Iron Swords]");
  EXPECT_EQ(text("Names", 2, 0), "[]");
  EXPECT_EQ(text("Names", 3, 0), "[]");
  EXPECT_EQ(text("Names", 4, 0), "[]");
  EXPECT_EQ(text("Names", 5, 0), "caf\xC3\xA9 \xEF\xBF\xBD \xEF\xBF\xBD!");
  // getSheetValue keeps the markup as it stands.
  char raw[64];
  EXPECT_EQ(getSheetValue("Names", 0, 0, raw, sizeof raw), 0u);
  EXPECT_EQ(std::string(raw), "A" + lineBreakRecord() + "B");
  // Not text, or no cell: false and nothing.
  std::string t = "kept";
  EXPECT_FALSE(getSheetText("Names", 6, 1, t));
  EXPECT_EQ(t, "");
  EXPECT_TRUE(getSheetText("Names", 6, 0, t));  // a text column left empty
  EXPECT_EQ(t, "");
}

TEST_F(SheetTest, LongTextsAndExpansionsAreCutAtTheirBuffersEnds) {
  SheetWriter s = textSheet("Long");
  s.setText(0, 0, std::string(20000, 'x'));
  s.setText(1, 0, std::string(5000, 'r'));
  std::string refs;
  for (int i = 0; i < 30; ++i) refs += sheetReferenceRecord("Long", 1, 0);
  s.setText(2, 0, refs);  // 30 references of 4,095 characters each
  std::string name(300, 'N');
  s.setText(3, 0, "<" + sheetReferenceRecord(name, 1, 0) + ">");
  use({&s});
  EXPECT_EQ(text("Long", 0, 0), std::string(kSheetTextBufferSize - 1, 'x'));
  EXPECT_EQ(text("Long", 2, 0), std::string(kSheetTextBufferSize - 1, 'r'));
  EXPECT_EQ(text("Long", 3, 0), "<>");  // the name is cut to 255 characters and names nothing
  // Expanded in place in a larger buffer, the expansion stops at 65,535 characters.
  std::vector<char> buffer(100000);
  std::memcpy(buffer.data(), refs.c_str(), refs.size() + 1);
  EXPECT_EQ(expandInPlace(buffer.data(), buffer.size()), 65535u);
  EXPECT_EQ(std::string(buffer.data()), std::string(65535, 'r'));
}

TEST_F(SheetTest, SheetReferencesThatLeadBackToThemselvesEnd) {
  SheetWriter a = textSheet("LoopA");
  SheetWriter b = textSheet("LoopB");
  a.setText(1, 0, "a" + sheetReferenceRecord("LoopA", 1, 0));                 // itself
  a.setText(2, 0, "a" + sheetReferenceRecord("LoopB", 2, 0));                 // through another sheet
  b.setText(2, 0, "b" + sheetReferenceRecord("LoopA", 2, 0));
  std::string fan;
  for (int i = 0; i < 40; ++i) fan += sheetReferenceRecord("LoopA", 3, 0);     // 40 ^ 8 if unbounded
  a.setText(3, 0, "f" + fan);
  use({&a, &b});
  // Every level shows its own text until the depth bound; the reference past it expands to nothing.
  EXPECT_EQ(text("LoopA", 1, 0), std::string(kMaxSheetReferenceDepth + 1, 'a'));
  EXPECT_EQ(text("LoopA", 2, 0), "ababababa");
  std::string fanned = text("LoopA", 3, 0);
  EXPECT_EQ(fanned.find_first_not_of('f'), std::string::npos);
  EXPECT_EQ(fanned.size(), 1u + kMaxSheetReferencesPerExpansion);
}

}  // namespace
}  // namespace qorin::test
