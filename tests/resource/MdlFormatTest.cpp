// The model's records against bytes written out by hand: the writer and the
// reader share the layout's field offsets, so a wrong offset in both still
// fails here.
#include <gtest/gtest.h>

#include <vector>

#include "resource/MdlFormat.h"
#include "tools/resource/MdlWriter.h"

namespace qorin::test {
namespace {

// Copies size bytes from offset at of the parsed file without checking the range, so at plus size
// must lie inside l.file; callers only pass offsets taken from a layout that parsed successfully.
std::vector<uint8_t> slice(const mdl::Layout& l, size_t at, size_t size) {
  const uint8_t* p = l.file.data() + at;
  return std::vector<uint8_t>(p, p + size);
}

// Every field gets its own byte pattern, so a field written or read at the wrong offset shows up
// as bytes out of place. The expected bytes are little-endian: 0x01020304 is stored as 04 03 02
// 01.
TEST(MdlFormat, RecordsLieWhereTheHandWrittenBytesSay) {
  tools::MdlDef def;
  tools::MdlMesh mesh;
  mesh.vertexCount = 0x01020304;
  mesh.materialIndex = 0x0506;
  mesh.firstSubmesh = 0x0708;
  mesh.submeshCount = 0x090A;
  mesh.boneTableIndex = 0x0B0C;
  mesh.streamOffsets = {0x11121314, 0x21222324, 0x31323334};
  mesh.strides = {0x41, 0x42, 0x43};
  mesh.elements = {{1, 2, 3, 4, 5}};
  def.meshes.push_back(mesh);
  def.submeshes.push_back({0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4});
  def.shapes.push_back({"shp", {0x0102, 0x0304, 0x0506}, {0x0708, 0x090A, 0x0B0C}});
  def.shapeMeshes.push_back({0xD1D2D3D4, 0xE1E2E3E4, 0xF1F2F3F4});
  def.shapeValues.push_back({0x1234, 0x5678});
  def.lods[0].mainCount = 1;
  const std::vector<uint8_t> file = tools::buildModelFile(def);
  mdl::Layout l;
  ASSERT_TRUE(mdl::parseLayout(ByteView(file.data(), file.size()), l));
  ASSERT_EQ(l.meshCount, 1u);

  // The mesh record is 36 bytes: a 4-byte vertex count, 4 zero bytes, four 16-bit fields, 4 more
  // zero bytes, three 32-bit stream offsets, then three one-byte strides and a zero pad.
  const std::vector<uint8_t> meshBytes = {
      0x04, 0x03, 0x02, 0x01,  0, 0, 0, 0,  // vertex count, unused
      0x06, 0x05, 0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B,  // material, first submesh, submesh count, bone table
      0, 0, 0, 0,  // unused
      0x14, 0x13, 0x12, 0x11, 0x24, 0x23, 0x22, 0x21, 0x34, 0x33, 0x32, 0x31,  // stream offsets
      0x41, 0x42, 0x43, 0};  // strides
  EXPECT_EQ(slice(l, l.meshesAt, 36), meshBytes);
  // The submesh record is three 32-bit values followed by 4 zero bytes. The third value is the one
  // read back as attributeMask below.
  EXPECT_EQ(slice(l, l.submeshesAt, 16),
            (std::vector<uint8_t>{0xA4, 0xA3, 0xA2, 0xA1, 0xB4, 0xB3, 0xB2, 0xB1, 0xC4, 0xC3, 0xC2, 0xC1, 0, 0, 0, 0}));
  // The first 4 bytes of the shape record are skipped here. They refer to the name, which is
  // checked through l.string further down. Next come three 16-bit first-mesh values and then three
  // 16-bit mesh counts.
  const std::vector<uint8_t> shape = slice(l, l.shapesAt, 16);
  EXPECT_EQ(std::vector<uint8_t>(shape.begin() + 4, shape.end()),
            (std::vector<uint8_t>{0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B}));
  EXPECT_EQ(slice(l, l.shapeMeshesAt, 12),
            (std::vector<uint8_t>{0xD4, 0xD3, 0xD2, 0xD1, 0xE4, 0xE3, 0xE2, 0xE1, 0xF4, 0xF3, 0xF2, 0xF1}));
  EXPECT_EQ(slice(l, l.shapeValuesAt, 4), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56}));
  // One element, then the end marker.
  const ByteView decl = l.declRecord(0);
  // The element's five given bytes are padded with three zero bytes to 8. The end marker begins
  // with 0xFF.
  EXPECT_EQ(std::vector<uint8_t>(decl.data(), decl.data() + 9), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0, 0xFF}));

  // And the accessors read them back field by field.
  const mdl::Layout::Mesh m = l.mesh(0);
  EXPECT_EQ(m.vertexCount, 0x01020304u);
  EXPECT_EQ(m.material, 0x0506);
  EXPECT_EQ(m.firstSubmesh, 0x0708);
  EXPECT_EQ(m.submeshCount, 0x090A);
  EXPECT_EQ(m.boneTable, 0x0B0C);
  // Checking the last stream offset and the middle stride catches an index slip inside the
  // per-stream arrays.
  EXPECT_EQ(m.streamOffset[2], 0x31323334u);
  EXPECT_EQ(m.stride[1], 0x42);
  EXPECT_EQ(l.submesh(0).attributeMask, 0xC1C2C3C4u);
  EXPECT_EQ(l.shape(0).firstMesh, 0x0102);
  // meshCount reads 0x0708, which is the first value of the second triple and not 0x0304. The two
  // triples are therefore separate arrays and not interleaved pairs.
  EXPECT_EQ(l.shape(0).meshCount, 0x0708);
  EXPECT_EQ(l.string(l.shape(0).name), "shp");
  EXPECT_EQ(l.shapeMesh(0).firstValue, 0xF1F2F3F4u);
  EXPECT_EQ(l.shapeValue(0).index, 0x1234);
  EXPECT_EQ(l.shapeValue(0).vertex, 0x5678);
  EXPECT_EQ(l.lod(0).mainCount, 1);
}

}  // namespace
}  // namespace qorin::test
