// The material's key, constant and sampler records and the staining
// template's key records against bytes written out by hand: the writers and
// the readers share the field offsets, so a wrong offset in both still fails.
#include <gtest/gtest.h>

#include <vector>

#include "resource/MtrlFormat.h"
#include "resource/StainingTemplate.h"
#include "tools/resource/MtrlWriter.h"

namespace qorin::test {
namespace {

std::vector<uint8_t> slice(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
  return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
}

TEST(MtrlFormat, RecordsLieWhereTheHandWrittenBytesSay) {
  tools::MtrlDef def;
  def.texturePaths = {"a.tex"};
  def.keys = {{0x11223344, 0x55667788}};
  def.constants = {{0xAABBCCDD, {1.0f, 2.0f}}};
  def.samplers = {{0x01020304, 0x05060708, 0}};
  const std::vector<uint8_t> file = tools::writeMtrl(def);
  const ByteView bytes(file.data(), file.size());
  const mtrl::Layout l = mtrl::parseLayout(bytes);
  ASSERT_EQ(l.keyCount, 1u);
  ASSERT_EQ(l.constantCount, 1u);
  ASSERT_EQ(l.samplerCount, 1u);
  EXPECT_EQ(slice(file, l.keysAt, 8), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
  // Id, then offset 0 and size 8 in bytes into the shader values.
  EXPECT_EQ(slice(file, l.constantsAt, 8), (std::vector<uint8_t>{0xDD, 0xCC, 0xBB, 0xAA, 0, 0, 8, 0}));
  EXPECT_EQ(slice(file, l.samplersAt, 12),
            (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05, 0, 0, 0, 0}));
  EXPECT_EQ(l.key(bytes, 0).value, 0x55667788u);
  EXPECT_EQ(l.constant(bytes, 0).size, 8);
  EXPECT_EQ(l.sampler(bytes, 0).flags, 0x05060708u);
}

TEST(MtrlFormat, StainingTemplateKeysLieWhereTheHandWrittenBytesSay) {
  tools::StmDef def;
  def.keys = {{0x0102, 0}};
  def.templates.resize(1);
  def.templates[0][5][2] = 0xBEEF;  // stain 5, third half-float
  const std::vector<uint8_t> file = tools::writeStm(def);
  EXPECT_EQ(slice(file, 0, 12), (std::vector<uint8_t>{0, 0, 0x4D, 0x53, 1, 0, 0, 0, 0x02, 0x01, 0, 0}));
  StainingTemplate templ;
  templ.setBytes(file);
  const ByteView entry = templ.entry(0x0102, 5);
  ASSERT_EQ(entry.size(), stm::kEntrySize);
  EXPECT_EQ(entry.u16(4), 0xBEEF);
  EXPECT_TRUE(templ.entry(0x0103, 5).empty());
}

}  // namespace
}  // namespace qorin::test
