// The sheet reader on any header and page bytes: row ranges and listing, every
// cell's value and its text expanded with all markup (including references
// back to the same sheet), in each language the pages may be read in.
#include <cstdlib>

#include "FuzzSupport.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "platform/core/ProcessContext.h"
#include "sheets/DataSheet.h"
#include "sheets/SheetLanguage.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/sheets/SheetWriter.h"

namespace {

using namespace qorin;

void writeSeeds(const char* folder) {
  tools::SheetWriter s("F");
  s.addColumn(kSheetText);
  for (uint32_t type : {1u, 3u, 5u, 7u, 9u, 11u, 25u, 32u}) s.addColumn(type);
  s.addPage(0, 4);
  s.addPage(10, 2);
  s.setText(0, 0, "plain");
  s.setText(1, 0, "a" + tools::lineBreakRecord() + tools::bothAlternativesRecord("x", "y") + "b");
  s.setText(2, 0, "self " + tools::sheetReferenceRecord("F", 2, 0));
  s.setText(3, 0, tools::markupRecord(0x20, tools::packIntAs(0xF2, 0x1200)) + "\xE3\x81\x82\xFF");
  for (uint32_t c = 1; c < 9; ++c) s.setNumber(0, c, 0x12345678u * c);
  s.setFloat(10, 4, 2.5f);
  s.setText(11, 0, "next page");
  fuzz::writeSeed(folder, "sheet", fuzz::joinParts({s.headerBytes(), s.pageBytes(0), s.pageBytes(1)}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, 3);
  FreshContext fresh;
  tools::ArchiveWriter archive;
  archive.blockMode = tools::BlockMode::Store;
  archive.addStandard("exd/F.exh", parts[0]);
  // The pages go where the header sends the reader, in the language it asks for.
  SheetHeader header;
  if (SheetHeader::parse(ByteView(parts[0].data(), parts[0].size()), header)) {
    for (uint32_t i = 0; i < header.availablePages() && i < 2; ++i) {
      char path[kSheetPathCapacity];
      if (formatSheetPagePath("F", header, header.page(i).firstRow, path)) archive.addStandard(path, parts[1 + i]);
    }
  }
  auto fs = std::make_shared<MemoryFileSystem>();
  archive.writeTo(*fs, "/g/");
  setFileSystem(fs);
  setArchiveGameFolder("/g/");
  currentLanguage() = parts[2].empty() ? 0 : parts[2][0] % 9;

  std::vector<uint32_t> rows;
  listSheetRows("F", rows);
  uint32_t first = 0, end = 0;
  if (getSheetRowRange("F", first, end)) rows.push_back(first), rows.push_back(end);
  std::string text;
  uint8_t value[8];
  for (size_t r = 0; r < rows.size() && r < 64; ++r) {
    for (uint32_t column = 0; column < 12; ++column) {
      getSheetValue("F", rows[r], column, value, sizeof value);
      getSheetText("F", rows[r], column, text);
    }
  }
  return 0;
}
