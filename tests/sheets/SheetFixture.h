#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "FreshState.h"
#include "TestSupport.h"
#include "archive/GameArchive.h"
#include "platform/core/FileSystem.h"
#include "sheets/DataSheet.h"
#include "sheets/SheetLanguage.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/sheets/SheetWriter.h"

namespace qorin::test {

// A test with fresh archive and sheet state and a temporary game folder.
class SheetTest : public ::testing::Test {
 protected:
  void startAfresh() { state.startAfresh(); }
  FreshState state;

  // Writes the sheets (and any extra files already in `archive`) and uses the folder.
  void use(std::initializer_list<const tools::SheetWriter*> sheets) {
    for (const tools::SheetWriter* s : sheets) s->addTo(archive);
    ASSERT_TRUE(archive.write(dir.folder()));
    setArchiveGameFolder(dir.folder());
  }

  static std::string text(const char* sheet, uint32_t row, uint32_t column) {
    std::string t;
    EXPECT_TRUE(getSheetText(sheet, row, column, t)) << sheet << " " << row << " " << column;
    return t;
  }

  tools::ArchiveWriter archive;
  TempDir dir;
};

}  // namespace qorin::test
