// Materials preparing on a headless device: textures bound by sampler id,
// the normal map standing in for the index map, the row table as a stained
// texture, and the samplers let go after a mesh.
#include "DeviceFixture.h"
#include "resource/CQorinMaterial.h"
#include "resource/HalfFloat.h"
#include "tools/resource/MtrlWriter.h"
#include "tools/resource/TexWriter.h"

namespace qorin::test {
namespace {

constexpr uint32_t kDiffuseId = 0x115306BE;

gfx::BaseTexture* stored(uint32_t id) {
  gfx::BaseTexture* texture = reinterpret_cast<gfx::BaseTexture*>(~uintptr_t(0));
  return findShaderTexture(id, texture) ? texture : reinterpret_cast<gfx::BaseTexture*>(~uintptr_t(0));
}
gfx::BaseTexture* const kAbsent = reinterpret_cast<gfx::BaseTexture*>(~uintptr_t(0));

class MaterialPrepareTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    if (IsSkipped()) return;
    for (const char* name : {"a", "b", "c"})
      writer.addTexture(std::string("chara/test/") + name + ".tex",
                        tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 4, 4, 10, 20, 30, 255, false)));
  }
  // A material over textures a, b, c whose samplers name these ids, sampler
  // i using texture i.
  void loadMaterial(CQorinMaterial& material, const std::vector<uint32_t>& ids, std::optional<tools::RowTable> rows = {}) {
    tools::MtrlDef def;
    def.texturePaths = {"chara/test/a.tex", "chara/test/b.tex", "chara/test/c.tex"};
    for (uint32_t i = 0; i < ids.size(); ++i) def.samplers.push_back({ids[i], 0, i});
    def.rowTable = rows;
    material.setData(tools::writeMtrl(def));
  }
  gfx::BaseTexture* made(const CQorinMaterial& material, uint32_t slot) {
    return material.texture(slot) ? material.texture(slot)->getTexture() : nullptr;
  }
};

TEST_F(MaterialPrepareTest, NormalMapStandsInForTheIndexMapUntilOneIsNamed) {
  writeAndUse();
  struct Case {
    const char* what;
    std::vector<uint32_t> ids;
    int indexSlot;  // the slot whose texture ends up under the index id
  };
  for (const Case& c : std::vector<Case>{
           {"normal only", {kDiffuseId, kSamplerNormalId}, 1},
           {"normal, then index", {kSamplerNormalId, kDiffuseId, kSamplerIndexId}, 2},
           {"index, then normal", {kSamplerIndexId, kSamplerNormalId}, 0},
       }) {
    SCOPED_TRACE(c.what);
    clearShaderStores();
    CQorinMaterial material;
    loadMaterial(material, c.ids);
    material.prepare(0);
    for (uint32_t i = 0; i < c.ids.size(); ++i) {
      ASSERT_NE(made(material, i), nullptr);
      if (c.ids[i] != kSamplerIndexId) EXPECT_EQ(stored(c.ids[i]), made(material, i));
    }
    EXPECT_EQ(stored(kSamplerIndexId), made(material, c.indexSlot));
    // Made once: a second prepare binds the same textures.
    CQorinTxture* first = material.texture(0);
    material.prepare(0);
    EXPECT_EQ(material.texture(0), first);
  }
  // Without a normal map the index id is left alone.
  clearShaderStores();
  CQorinMaterial plain;
  loadMaterial(plain, {kDiffuseId});
  plain.prepare(0);
  EXPECT_EQ(stored(kSamplerIndexId), kAbsent);
}

TEST_F(MaterialPrepareTest, UnbindSamplersNullsEveryIdButKeepsTheEntries) {
  tools::RowTable rows;
  writeAndUse();
  CQorinMaterial material;
  loadMaterial(material, {kDiffuseId, kSamplerNormalId}, rows);
  material.prepare(0);
  ASSERT_NE(stored(kSamplerTableId), nullptr);
  material.unbindSamplers();
  for (uint32_t id : {kDiffuseId, kSamplerNormalId, kSamplerIndexId, kSamplerTableId}) EXPECT_EQ(stored(id), nullptr);
}

TEST_F(MaterialPrepareTest, RowTableBecomesAStainedTextureOnce) {
  // Row r, half c holds r + c / 16; stain entries hold 100 + stain + half / 16.
  tools::StmDef stm;
  stm.keys = {{1, 0}};
  tools::StainTemplate templ{};
  for (int s = 0; s < 128; ++s)
    for (int h = 0; h < 12; ++h) templ[s][h] = floatToHalf(100.0f + s + h / 16.0f);
  stm.templates = {templ};
  writer.addStandard(stm::kPath, tools::writeStm(stm));
  writeAndUse();
  tools::RowTable rows;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) rows.rows[r][c] = floatToHalf(r + c / 16.0f);
  rows.stainWords[2] = 0x0023;  // key 1: halves 0-2 and 4-6
  CQorinMaterial material;
  loadMaterial(material, {kDiffuseId}, rows);
  material.prepare(5);
  gfx::Texture* table = material.stainTexture();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(stored(kSamplerTableId), table);
  gfx::PixelImage image = levelPixels(table);
  ASSERT_EQ(image.width, 4u);
  ASSERT_EQ(image.height, 16u);
  auto half = [&](int r, int c) {
    const Vector4 texel = image.at(c / 4, r);
    const float channels[4] = {texel.x, texel.y, texel.z, texel.w};
    return channels[c % 4];
  };
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) {
      const bool stained = r == 2 && (c <= 2 || (c >= 4 && c <= 6));
      const float expected = stained ? 105.0f + c / 16.0f : r + c / 16.0f;
      EXPECT_NEAR(half(r, c), expected, 0.07f) << "row " << r << " half " << c;
    }
  // The texture is made with the first stain only.
  material.prepare(9);
  EXPECT_EQ(material.stainTexture(), table);
}

TEST_F(MaterialPrepareTest, NoRowTableNoStainTexture) {
  writeAndUse();
  CQorinMaterial material;
  loadMaterial(material, {kDiffuseId});
  material.prepare(5);
  EXPECT_EQ(material.stainTexture(), nullptr);
  EXPECT_EQ(stored(kSamplerTableId), kAbsent);
}

}  // namespace
}  // namespace qorin::test
