#pragma once
// Dialog tests: fresh archive, sheet, block and dialog state per test, and a
// game folder written with the sheet writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "FreshState.h"
#include "TestSupport.h"
#include "archive/GameArchive.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"
#include "platform/core/FileSystem.h"
#include "resource/ShaderStores.h"
#include "sheets/DataSheet.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/sheets/SheetWriter.h"
#include "ui/CharacterChoice.h"
#include "ui/DialogSet.h"

namespace qorin::test {

// Column types as the sheets hold them.
constexpr uint32_t kText = 0, kU8 = 3, kU16 = 5, kU32 = 7, kU64 = 11;

// A sheet with columns of the given types in order, and one page per
// (first row, row count).
inline tools::SheetWriter sheet(const std::string& name, const std::vector<uint32_t>& types,
                                std::initializer_list<std::pair<uint32_t, uint32_t>> pages) {
  tools::SheetWriter s(name);
  for (uint32_t t : types) s.addColumn(t);
  for (auto [first, count] : pages) s.addPage(first, count);
  return s;
}
// count columns of one type.
inline std::vector<uint32_t> columns(size_t count, uint32_t type) { return std::vector<uint32_t>(count, type); }

class UiTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!previousDir_.empty()) std::filesystem::current_path(previousDir_);
  }
  FreshState state;

  // Writes the sheets (and anything else already in `archive`) and uses the folder.
  void use(std::initializer_list<const tools::SheetWriter*> sheets) {
    for (const tools::SheetWriter* s : sheets) s->addTo(archive);
    ASSERT_TRUE(archive.write(dir.folder()));
    setArchiveGameFolder(dir.folder());
  }

  // Runs the rest of the test in the game folder, where the names file is looked for.
  void workInFolder() {
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void writeNamesFile(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    writeBytes(dir.path() / "BattleNpcName.txt", bytes);
  }

  tools::ArchiveWriter archive;
  TempDir dir;

 private:
  std::filesystem::path previousDir_;
};

}  // namespace qorin::test
