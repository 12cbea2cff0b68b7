// A shader package's node against bytes written out by hand: the writer and
// the reader share the layout's field offsets, so a wrong offset in both still
// fails here.
#include <gtest/gtest.h>

#include <vector>

#include "resource/ShpkFormat.h"
#include "tools/resource/ShpkWriter.h"

namespace qorin::test {
namespace {

TEST(ShpkFormat, NodeLiesWhereTheHandWrittenBytesSay) {
  tools::ShpkDef def;
  def.keys[0] = {{0xAABBCCDD, 0x01020304}};
  tools::ShpkNodeDef node;
  node.passIndices.fill(-1);
  node.passIndices[2] = 1;
  node.keyValues = {0x11223344, 0x55667788, 0x99AABBCC};
  node.passes = {{0x0A0B0C0D, 0x01020304}, {0x05060708, 0x090A0B0C}};
  def.nodes.push_back(node);
  const std::vector<uint8_t> file = tools::writeShpk(def);
  const ByteView bytes(file.data(), file.size());
  const shpk::Layout l = shpk::parseLayout(bytes);
  ASSERT_EQ(l.nodesAt.size(), 1u);
  ASSERT_EQ(l.keyWords(), 3u);

  std::vector<uint8_t> expected = {0, 0, 0, 0, 2, 0, 0, 0};  // node 0, two passes
  for (int phase = 0; phase < 16; ++phase) expected.push_back(phase == 2 ? 0x01 : 0xFF);
  for (uint8_t b : {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xCC, 0xBB, 0xAA, 0x99}) expected.push_back(b);
  for (uint8_t b : {0, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A, 0x04, 0x03, 0x02, 0x01,  // pass 0
                    1, 0, 0, 0, 0x08, 0x07, 0x06, 0x05, 0x0C, 0x0B, 0x0A, 0x09})  // pass 1
    expected.push_back(b);
  ASSERT_LE(l.nodesAt[0] + expected.size(), file.size());
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + l.nodesAt[0], file.begin() + l.nodesAt[0] + expected.size()), expected);
  EXPECT_EQ(l.keyId(bytes, 0, 0), 0xAABBCCDDu);
  EXPECT_EQ(l.keyDefault(bytes, 0, 0), 0x01020304u);

  const shpk::Node read = l.node(bytes, 0);
  EXPECT_EQ(read.passCount(), 2u);
  EXPECT_EQ(read.passForPhase(2), 1);
  EXPECT_EQ(read.passForPhase(3), -1);
  EXPECT_EQ(read.keyValue(2), 0x99AABBCCu);
  EXPECT_EQ(read.pass(1).vertexShader, 0x05060708u);
  EXPECT_EQ(read.pass(1).pixelShader, 0x090A0B0Cu);
}

}  // namespace
}  // namespace qorin::test
