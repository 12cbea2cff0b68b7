// Finding rows: pages, gaps, languages, the row index, and damaged headers and pages.
#include <cstring>

#include "SheetFixture.h"
#include "sheets/SheetFormat.h"

namespace qorin::test {
namespace {

using tools::SheetWriter;

// A sheet with pages [0,500) and [1000,1200); rows every 7 ids in each, one
// text column and one number column holding the row id.
SheetWriter pagedSheet(const std::string& name) {
  SheetWriter s(name);
  s.addColumn(kSheetText);
  s.addColumn(7);
  s.addPage(0, 500);
  s.addPage(1000, 200);
  for (uint32_t id = 0; id < 1200; id += 7) {
    if (id >= 500 && id < 1000) continue;
    s.setText(id, 0, "row " + std::to_string(id));
    s.setNumber(id, 1, id);
  }
  return s;
}

uint32_t numberAt(const char* sheet, uint32_t row, uint32_t column) {
  uint32_t v = 0xDEADBEEF;
  getSheetValue(sheet, row, column, &v, sizeof v);
  return v;
}

TEST_F(SheetTest, RowsAreFoundInTheirPagesAndTheRangeSpansThemAll) {
  SheetWriter s = pagedSheet("Paged");
  use({&s});
  uint32_t first = 1, end = 0;
  ASSERT_TRUE(getSheetRowRange("Paged", first, end));
  EXPECT_EQ(first, 0u);
  EXPECT_EQ(end, 1200u);

  // A walk over the whole range finds exactly the written rows, each with its value.
  std::vector<uint32_t> walked;
  for (uint32_t id = first; id <= end; ++id) {
    SheetRow row;
    if (!findSheetRow("Paged", id, row)) continue;
    walked.push_back(id);
    EXPECT_EQ(numberAt("Paged", id, 1), id);
  }
  std::vector<uint32_t> expected;
  for (uint32_t id = 0; id < 1200; id += 7)
    if (id < 500 || id >= 1000) expected.push_back(id);
  EXPECT_EQ(walked, expected);
  std::vector<uint32_t> listed;
  ASSERT_TRUE(listSheetRows("Paged", listed));
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(text("Paged", 1001, 0), "row 1001");
}

TEST_F(SheetTest, PageBoundariesAndIdsOutsideEveryPage) {
  // Pages [0,10) and [10,20) both list row 10; [30,40) has nothing for 25.
  SheetWriter s("Bounds");
  s.addColumn(7);
  s.addPage(0, 10);
  s.addPage(10, 10);
  s.addPage(30, 10);
  for (uint32_t id : {9u, 10u, 30u}) s.setNumber(id, 0, id);
  std::vector<uint8_t> first = s.pageBytes(0);
  use({&s});
  EXPECT_EQ(numberAt("Bounds", 9, 0), 9u);
  EXPECT_EQ(numberAt("Bounds", 10, 0), 10u);  // the end of a page belongs to the next one
  EXPECT_EQ(numberAt("Bounds", 30, 0), 30u);
  EXPECT_EQ(getSheetValue("Bounds", 25, 0, nullptr, 0), kSheetNoCell);

  // An id no page holds is looked for in the page starting at row 0, and found
  // there when that page's index lists it.
  SheetWriter t("Outside");
  t.addColumn(7);
  t.addPage(0, 10);
  t.addPage(100, 10);
  t.setNumber(3, 0, 3);
  t.setNumber(50, 0, 50);  // the writer puts it where the viewer looks
  startAfresh();
  archive = {};
  use({&t});
  EXPECT_EQ(numberAt("Outside", 50, 0), 50u);
  std::vector<uint32_t> listed;
  ASSERT_TRUE(listSheetRows("Outside", listed));
  EXPECT_EQ(listed, (std::vector<uint32_t>{3, 50}));
}

TEST_F(SheetTest, PagesAreReadInTheWantedLanguage) {
  // Sheets listing language 1 are read from their "ja" pages, others from
  // their language-less pages; other languages follow currentLanguage.
  struct Case {
    std::vector<uint32_t> languages;
    int current;
    const char* expectedPath;
  } cases[] = {
      {{1, 2}, 0, "exd/Lang_0_ja.exd"},
      {{}, 0, "exd/Lang_0.exd"},
      {{2, 3}, 0, "exd/Lang_0.exd"},
      {{1, 2}, 1, "exd/Lang_0_en.exd"},
      {{7}, 6, "exd/Lang_0_ko.exd"},
      {{6}, 5, "exd/Lang_0_.exd"},  // id 6 has no code
  };
  for (const Case& c : cases) {
    startAfresh();
    archive = {};
    SheetWriter s("Lang");
    s.addColumn(kSheetText);
    s.addPage(0, 5);
    for (uint32_t id : c.languages) s.addLanguage(id);
    std::vector<uint32_t> written = c.languages.empty() ? std::vector<uint32_t>{0} : c.languages;
    for (uint32_t id : written) s.setText(1, 0, s.pagePath(0, id), id);
    // Language-less pages exist too, so a wrong choice shows.
    if (!c.languages.empty()) s.setText(1, 0, s.pagePath(0, 0), 0);
    s.addTo(archive);
    if (!c.languages.empty())
      archive.addStandard(s.pagePath(0, 0), s.pageBytes(0, 0));
    use({});
    currentLanguage() = c.current;
    EXPECT_EQ(text("Lang", 1, 0), c.expectedPath) << c.current;
  }
}

TEST_F(SheetTest, LanguageIdsOfEightOrMoreUseTheLanguageLessCode) {
  EXPECT_STREQ(languageCode(2), "en");
  EXPECT_STREQ(languageCode(8), "");
  EXPECT_STREQ(languageCode(200), "");
  // A header listing id 9 (asked for when currentLanguage is 8) names pages "exd/%s_%d_.exd".
  SheetWriter s("Odd");
  s.addColumn(kSheetText);
  s.addPage(0, 2);
  s.addLanguage(9);
  s.setText(0, 0, "nine", 9);
  use({&s});
  currentLanguage() = 8;
  EXPECT_EQ(s.pagePath(0, 9), "exd/Odd_0_.exd");
  EXPECT_EQ(text("Odd", 0, 0), "nine");
}

TEST_F(SheetTest, MissingSheetsPagesAndRowsGiveNothing) {
  SheetWriter s("Partial");
  s.addColumn(7);
  s.addPage(0, 10);
  s.addPage(10, 10);
  s.setNumber(1, 0, 1);
  s.setNumber(11, 0, 11);
  archive.addStandard(s.headerPath(), s.headerBytes());
  archive.addStandard(s.pagePath(0), s.pageBytes(0));  // page 10 is missing
  use({});
  uint32_t first = 7, end = 7;
  EXPECT_FALSE(getSheetRowRange("Missing", first, end));
  EXPECT_EQ(getSheetValue("Missing", 1, 0, nullptr, 0), kSheetNoCell);
  std::string t = "kept";
  EXPECT_FALSE(getSheetText("Missing", 1, 0, t));
  EXPECT_EQ(t, "");
  EXPECT_EQ(numberAt("Partial", 1, 0), 1u);
  EXPECT_EQ(getSheetValue("Partial", 11, 0, nullptr, 0), kSheetNoCell);
  EXPECT_EQ(getSheetValue("Partial", 2, 0, nullptr, 0), kSheetNoCell);
  // Names too long for the page paths are refused, not cut.
  std::string longName(kMaxSheetNameLength + 1, 'a');
  EXPECT_EQ(getSheetValue(longName.c_str(), 1, 0, nullptr, 0), kSheetNoCell);
  EXPECT_EQ(getSheetValue(nullptr, 1, 0, nullptr, 0), kSheetNoCell);
}

// Hand-made page bytes: a 32-byte head, the index records, then rows of a
// 4-byte fixed part holding a big-endian number.
std::vector<uint8_t> handPage(const std::vector<std::pair<uint32_t, uint32_t>>& records, uint32_t statedIndexSize,
                              const std::vector<uint32_t>& rowValues) {
  auto be32 = [](std::vector<uint8_t>& out, size_t at, uint32_t v) {
    if (out.size() < at + 4) out.resize(at + 4);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  std::vector<uint8_t> page(32, 0);
  be32(page, 8, statedIndexSize);
  for (auto [id, offset] : records) {
    be32(page, page.size(), id);
    be32(page, page.size(), offset);
  }
  for (uint32_t v : rowValues) {
    size_t at = page.size();
    be32(page, at, 4);
    page.resize(at + 6);
    be32(page, at + 6, v);
  }
  return page;
}

TEST_F(SheetTest, TheRowIndexGivesTheFirstRecordOfTheRow) {
  SheetWriter s("Index");
  s.addColumn(7);
  s.addPage(0, 100);
  // Four records: 5 and 2 out of order, 5 again, 9; two rows after them.
  const uint32_t rowA = 32 + 4 * 8, rowB = rowA + 10;
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> records;
    uint32_t statedSize;
    uint32_t row;
    uint32_t expected;  // 0xFFFFFFFF: no cell
  } cases[] = {
      {"first of two records", {{5, rowA}, {2, rowB}, {5, rowB}, {9, rowA}}, 32, 5, 111},
      {"out of order", {{5, rowA}, {2, rowB}, {5, rowB}, {9, rowA}}, 32, 2, 222},
      {"offset 0 fails", {{5, 0}, {2, rowB}, {5, rowB}, {9, rowA}}, 32, 5, 0xFFFFFFFF},
      {"records past the stated size", {{5, rowA}, {2, rowB}, {5, rowB}, {9, rowA}}, 24, 9, 0xFFFFFFFF},
      {"stated size past the page", {{5, rowA}, {2, rowB}, {5, rowB}, {9, rowA}}, 0x7FFFFFF8, 9, 111},
      {"row offset past the page", {{5, 4000}, {2, rowB}, {5, rowB}, {9, rowA}}, 32, 5, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    startAfresh();
    archive = {};
    archive.addStandard(s.headerPath(), s.headerBytes());
    archive.addStandard(s.pagePath(0), handPage(c.records, c.statedSize, {111, 222}));
    use({});
    uint32_t v = 0xFFFFFFFF;
    getSheetValue("Index", c.row, 0, &v, sizeof v);
    EXPECT_EQ(v, c.expected) << c.what;
  }
}

TEST_F(SheetTest, DamagedHeadersKeepEveryReadInsideTheirBytes) {
  SheetWriter s = pagedSheet("Cut");
  std::vector<uint8_t> header = s.headerBytes();
  // Cut inside the second page definition: only the first page is there.
  header.resize(32 + 2 * 4 + 8 + 3);
  archive.addStandard(s.headerPath(), header);
  archive.addStandard(s.pagePath(0), s.pageBytes(0));
  archive.addStandard(s.pagePath(1), s.pageBytes(1));
  SheetWriter tiny("Tiny");
  archive.addStandard(tiny.headerPath(), std::vector<uint8_t>(13, 0));
  use({});
  uint32_t first = 0, end = 0;
  ASSERT_TRUE(getSheetRowRange("Cut", first, end));
  EXPECT_EQ(end, 500u);
  EXPECT_EQ(numberAt("Cut", 7, 1), 7u);
  EXPECT_EQ(getSheetValue("Cut", 1001, 1, nullptr, 0), kSheetNoCell);  // looked for in page 0
  EXPECT_FALSE(getSheetRowRange("Tiny", first, end));
  EXPECT_EQ(getSheetValue("Tiny", 0, 0, nullptr, 0), kSheetNoCell);
}

TEST_F(SheetTest, RangesOfPagesEndingPastTheLastIdDoNotWrap) {
  SheetWriter s("High");
  s.addColumn(7);
  s.addPage(10, 5);
  s.addPage(0xFFFFFF00u, 0x1000);
  s.setNumber(0xFFFFFFFEu, 0, 77);
  use({&s});
  uint32_t first = 0, end = 0;
  ASSERT_TRUE(getSheetRowRange("High", first, end));
  EXPECT_EQ(first, 10u);
  EXPECT_EQ(end, 0xFFFFFFFFu);
  EXPECT_EQ(numberAt("High", 0xFFFFFFFEu, 0), 77u);
  std::vector<uint32_t> listed;
  ASSERT_TRUE(listSheetRows("High", listed));
  EXPECT_EQ(listed, std::vector<uint32_t>{0xFFFFFFFEu});
}

}  // namespace
}  // namespace qorin::test
