// Baked materials: each base colour texture holds the colour the viewer draws
// the material with (the stain chosen, the character's colours), its texels
// around the drawn ones carry the drawn colours outwards, raw keeps the
// game's maps, and a bake leaves the next frame as it would have been.
#include <gtest/gtest.h>

#include "PictureDecoding.h"
#include "export/BakedPicture.h"
#include "export/CharacterExport.h"
#include "tests/demo/DemoFixture.h"
#include "tests/export/GltfReader.h"
#include "tools/demo/DemoLook.h"

namespace qorin::test {
namespace {

struct Colour {
  double r = 0, g = 0, b = 0;
  // The share of each channel in the sum: a colour without its brightness.
  Colour chroma() const {
    const double sum = std::max(r + g + b, 1e-9);
    return {r / sum, g / sum, b / sum};
  }
};

class MaterialBakeTest : public DemoFrame {
 protected:
  GltfFile exportShown(exporter::MaterialColours colours) {
    CQorinCharactor* character = frame.currentCharacter();
    EXPECT_NE(character, nullptr);
    if (!character) return {};
    gltf::Document document;
    std::string error;
    EXPECT_TRUE(exporter::buildDocument(*character, {}, document, error, colours)) << error;
    return GltfFile::fromGlb(document.glbBytes());
  }

  // The glTF material of the model in a slot (its first).
  static const nlohmann::json* materialOf(const GltfFile& file, const std::string& modelPath) {
    for (const auto& m : file.json["materials"])
      if (m["extras"].value("model", "") == modelPath) return &m;
    return nullptr;
  }

  // The mean colour (0..1) of a texture's picture, decoded from the .glb.
  static Colour meanColour(const GltfFile& file, int texture) {
    const int image = file.json["textures"][texture]["source"];
    const auto& view = file.json["bufferViews"][file.json["images"][image]["bufferView"].get<int>()];
    const size_t at = view.value("byteOffset", 0), bytes = view["byteLength"];
    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = at + bytes <= file.bin.size()
                          ? stbi_load_from_memory(file.bin.data() + at, int(bytes), &width, &height, &channels, 4)
                          : nullptr;
    Colour mean;
    if (!pixels) {
      ADD_FAILURE() << "texture " << texture << " does not decode";
      return mean;
    }
    const size_t texels = size_t(width) * height;
    for (size_t t = 0; t < texels; ++t) {
      mean.r += pixels[t * 4] / 255.0;
      mean.g += pixels[t * 4 + 1] / 255.0;
      mean.b += pixels[t * 4 + 2] / 255.0;
    }
    stbi_image_free(pixels);
    return {mean.r / texels, mean.g / texels, mean.b / texels};
  }
};

double chromaDistance(const Colour& a, const Colour& b) {
  const Colour x = a.chroma(), y = b.chroma();
  return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
}

// Aldric's top takes the stain chosen for it: its baked colour (the dyed
// cloth with its undyed trim) is nearest in hue to that stain of the three
// and has its strongest channel, where the game's own diffuse map is grey
// whatever the stain.
TEST_F(MaterialBakeTest, TheTopIsBakedInTheColourOfItsStain) {
  if (!makeDevice()) GTEST_SKIP() << "no device";
  const int stains[] = {1, 2, 3};  // Ember Red, Moss Green, Lake Blue (Aldric's own)
  for (int stain : stains) {
    const demo::StainDef& dye = demo::kStains[stain - 1];
    SCOPED_TRACE(dye.name);
    render(Demo::Aldric, "", 0.0f, stain);
    const std::string top = frame.currentCharacter()->modelPath(1);
    const GltfFile baked = exportShown(exporter::MaterialColours::Baked);
    const nlohmann::json* material = materialOf(baked, top);
    ASSERT_NE(material, nullptr) << top;
    EXPECT_EQ((*material)["extras"]["baseColour"], "baked");
    const Colour colour = meanColour(baked, (*material)["pbrMetallicRoughness"]["baseColorTexture"]["index"]);
    for (int other : stains) {
      const demo::StainDef& o = demo::kStains[other - 1];
      if (other != stain)
        EXPECT_LT(chromaDistance(colour, {dye.r, dye.g, dye.b}), chromaDistance(colour, {o.r, o.g, o.b})) << o.name;
    }
    auto strongest = [](const Colour& c) { return c.r >= c.g && c.r >= c.b ? 0 : c.g >= c.b ? 1 : 2; };
    EXPECT_EQ(strongest(colour), strongest({dye.r, dye.g, dye.b}));

    const GltfFile raw = exportShown(exporter::MaterialColours::Raw);
    const nlohmann::json* rawMaterial = materialOf(raw, top);
    ASSERT_NE(rawMaterial, nullptr);
    EXPECT_FALSE((*rawMaterial)["extras"].contains("baseColour"));
    const Colour grey = meanColour(raw, (*rawMaterial)["pbrMetallicRoughness"]["baseColorTexture"]["index"]).chroma();
    EXPECT_NEAR(grey.r, 1.0 / 3, 0.02);
    EXPECT_NEAR(grey.b, 1.0 / 3, 0.02);
  }
}

// The skin is the character's skin colour and the hair its hair colour,
// which come from the customisation, not the material: the two humans'
// bakes differ where their customisations do.
TEST_F(MaterialBakeTest, SkinAndHairTakeTheCharactersColours) {
  if (!makeDevice()) GTEST_SKIP() << "no device";
  std::map<std::string, Colour> colours[2];
  int which = 0;
  for (Demo d : {Demo::Aldric, Demo::Mira}) {
    render(d, "", 0.0f);
    const GltfFile file = exportShown(exporter::MaterialColours::Baked);
    for (const auto& m : file.json["materials"]) {
      const std::string package = m["extras"].value("shaderPackage", "");
      if (package != "skin.shpk" && package != "hair.shpk") continue;
      EXPECT_EQ(m["extras"]["baseColour"], "baked") << m["name"];
      colours[which][package] = meanColour(file, m["pbrMetallicRoughness"]["baseColorTexture"]["index"]);
    }
    ++which;
  }
  for (const char* package : {"skin.shpk", "hair.shpk"}) {
    SCOPED_TRACE(package);
    ASSERT_TRUE(colours[0].count(package) && colours[1].count(package));
    const Colour a = colours[0][package].chroma(), b = colours[1][package].chroma();
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.03)
        << "the same colour for both humans";
  }
}

// The bake draws on the viewer's device between frames: the next frame
// must be the very picture it would have been without it.
TEST_F(MaterialBakeTest, TheNextFrameIsUnchangedByABake) {
  if (!makeDevice()) GTEST_SKIP() << "no device";
  for (Demo d : {Demo::Mira, Demo::Blob}) {
    SCOPED_TRACE(demoName(d));
    render(d, "", 0.5f);
    const gfx::PixelImage before = render(d, "", 0.5f);
    exportShown(exporter::MaterialColours::Baked);
    const gfx::PixelImage after = render(d, "", 0.5f);
    ASSERT_EQ(after.rgba.size(), before.rgba.size());
    size_t differing = 0;
    for (size_t i = 0; i < before.rgba.size(); ++i) differing += before.rgba[i] != after.rgba[i];
    EXPECT_EQ(differing, 0u);
  }
}

// Around the drawn texels each ring takes the mean of its neighbours in
// the rings before it; past the reach, the mean drawn colour; all opaque.
TEST(BakedPictureTest, UndrawnTexelsTakeTheColoursAroundThem) {
  // 7 x 1: a red texel at x = 1 and a blue one at x = 2, reach 2.
  BakedTexture baked;
  baked.width = 7;
  baked.height = 1;
  baked.rgba.assign(7 * 4, 0);
  baked.drawn.assign(7, 0);
  const uint8_t red[4] = {200, 0, 0, 17}, blue[4] = {0, 0, 100, 3};
  std::copy_n(red, 4, &baked.rgba[1 * 4]);
  std::copy_n(blue, 4, &baked.rgba[2 * 4]);
  baked.drawn[1] = baked.drawn[2] = 1;
  const exporter::RgbaImage image = exporter::bakedPicture(baked, 2);
  ASSERT_EQ(image.rgba.size(), 7u * 4);
  struct Case {
    int x;
    uint8_t r, g, b;
  };
  // x 0 and 3: ring 1, beside red and beside blue; x 4: ring 2, beside x 3;
  // x 5 and 6: beyond the reach, the mean of red and blue.
  for (Case c : {Case{0, 200, 0, 0}, Case{1, 200, 0, 0}, Case{2, 0, 0, 100}, Case{3, 0, 0, 100}, Case{4, 0, 0, 100},
                 Case{5, 100, 0, 50}, Case{6, 100, 0, 50}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(image.rgba[c.x * 4 + 0], c.r);
    EXPECT_EQ(image.rgba[c.x * 4 + 1], c.g);
    EXPECT_EQ(image.rgba[c.x * 4 + 2], c.b);
    EXPECT_EQ(image.rgba[c.x * 4 + 3], 255);
  }

  // In two dimensions a ring texel averages every earlier neighbour: the
  // corner between a red and a blue texel is their mean.
  BakedTexture square;
  square.width = square.height = 2;
  square.rgba = {200, 0, 0, 255, 0, 0, 0, 0, 0, 0, 100, 255, 0, 0, 0, 0};
  square.drawn = {1, 0, 1, 0};
  const exporter::RgbaImage filled = exporter::bakedPicture(square, 1);
  EXPECT_EQ(filled.rgba[1 * 4 + 0], 100);
  EXPECT_EQ(filled.rgba[1 * 4 + 2], 50);

  // Nothing to take from a picture of the wrong size.
  BakedTexture wrong = baked;
  wrong.drawn.pop_back();
  EXPECT_TRUE(exporter::bakedPicture(wrong).rgba.empty());
}

}  // namespace
}  // namespace qorin::test
