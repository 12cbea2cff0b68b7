/*
 * Turns painter functions into encoded textures, then builds colour tables, materials and dye
 * templates for the demo archive. A Painter maps a texel centre (u, v), each in 0..1, to an Rgba8;
 * paintTexture samples it once per texel and, when mips are asked for, halves the level by 2 x 2
 * means down to 1 x 1 before writing the file. makeMaterial turns a MaterialPlan into a material
 * file by choosing a shader pack and key from its package and binding its textures.
 * addCoveredMaterial puts the flat covered key in place of the plan when the archive is keyed, and
 * addCommonLook writes the shared tiles, face decals and dye file.
 */
#include "tools/demo/DemoLook.h"

#include <algorithm>
#include <cmath>

#include "resource/HalfFloat.h"
#include "resource/TexFormat.h"
#include "tools/demo/DemoKeys.h"
#include "tools/demo/DemoShaders.h"
#include "tools/resource/TexWriter.h"

namespace qorin::demo {

Rgba8 rgb(float r, float g, float b, float a) {
  // Each channel is clamped to 0..1 and then rounded, so 0.5 gives lround(127.5) = 128 and 1.2
  // gives 255.
  auto q = [](float x) { return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255)); };
  return {q(r), q(g), q(b), q(a)};
}

// Mixes the two integers by multiplying and xor-shifting, then keeps the low 24 bits over 2^24, so
// the result lies in [0, 1) and the same (x, y) always gives the same value, giving painters
// repeatable noise.
float hash2(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

Rgba8 lerp(Rgba8 a, Rgba8 b, float t) {
  Rgba8 out;
  // t is clamped, so the result never goes past either end; each channel is rounded on its own.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(std::lround(a[i] + (b[i] - a[i]) * std::clamp(t, 0.0f, 1.0f)));
  return out;
}

std::vector<uint8_t> paintTexture(uint32_t format, int width, int height, const Painter& paint, bool mips) {
  tools::TexImage image;
  image.format = format;
  image.width = static_cast<uint16_t>(width);
  image.height = static_cast<uint16_t>(height);
  std::vector<uint8_t> level(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Samples at texel centres: at width 64, x = 0 gives u = 0.5 / 64.
      Rgba8 c = paint((x + 0.5f) / width, (y + 0.5f) / height);
      std::copy(c.begin(), c.end(), level.begin() + (static_cast<size_t>(y) * width + x) * 4);
    }
  int w = width, h = height;
  for (;;) {
    image.levels.push_back(tools::encodeLevel(format, level, w, h));
    // Without mips only the base level is written; with mips the loop stops after writing the 1 x
    // 1 level.
    if (!mips || (w == 1 && h == 1)) break;
    // The next level: each texel the mean of a 2 x 2 square.
    int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint8_t> next(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              // Clamping to the last column or row reuses the edge texel when a side is 1 or odd,
              // so reads stay within the level.
              int sx = std::min(w - 1, 2 * x + dx), sy = std::min(h - 1, 2 * y + dy);
              sum += level[(static_cast<size_t>(sy) * w + sx) * 4 + c];
            }
          // Adding 2 rounds the mean of four to the nearest value: a sum of 6 gives 8 / 4 = 2, and
          // a sum of 5 gives 7 / 4 = 1.
          next[(static_cast<size_t>(y) * nw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
        }
    level = std::move(next);
    w = nw;
    h = nh;
  }
  return tools::writeTex(image);
}

void addPaintedTexture(DemoArchive& archive, const std::string& path, uint32_t format, int size, const Painter& paint) {
  archive.texture(path, paintTexture(format, size, size, paint));
}

Painter indexBands(const std::vector<float>& bands, const std::vector<int>& rows) {
  // Ignores u. Band i covers v in [bands[i], bands[i + 1]) and takes rows[i]; a v outside every
  // band takes the last row, so rows must not be empty. Row 15 gives alpha 255.
  return [bands, rows](float, float v) {
    int row = rows.back();
    for (size_t i = 0; i + 1 < bands.size() && i < rows.size(); ++i)
      if (v >= bands[i] && v < bands[i + 1]) row = rows[i];
    // Alpha row / 15 picks row `row` of the table; the normal stays flat.
    return Rgba8{128, 128, 255, static_cast<uint8_t>(row * 17)};
  };
}

tools::RowTable colourTable(const std::vector<TableRow>& rows) {
  tools::RowTable t;
  // All 16 rows are filled. Rows past the given ones repeat the last given row with stain word 0,
  // so rows must not be empty. Half layout: 0-2 diffuse, 3 one, 4-6 specular, 7 gloss, the rest
  // zero.
  for (size_t r = 0; r < 16; ++r) {
    const TableRow& row = rows[std::min(r, rows.size() - 1)];
    auto& h = t.rows[r];
    for (int i = 0; i < 3; ++i) {
      h[i] = floatToHalf(row.diffuse[i]);
      h[4 + i] = floatToHalf(row.specular[i]);
      h[8 + i] = floatToHalf(0);
    }
    h[3] = floatToHalf(1);
    h[7] = floatToHalf(row.gloss);
    for (int i = 11; i < 16; ++i) h[i] = floatToHalf(0);
    t.stainWords[r] = r < rows.size() ? row.stainWord : 0;
  }
  return t;
}

std::vector<uint8_t> makeMaterial(const MaterialPlan& plan) {
  tools::MtrlDef def;
  std::vector<std::pair<uint32_t, uint32_t>> keys;
  // Hair sets only the shader pack and pushes no key.
  switch (plan.package) {
    case Package::CharacterTable:
      def.shaderPack = "character.shpk";
      def.keys.push_back({kColourKey, kColourTable});
      break;
    case Package::CharacterPlain:
      def.shaderPack = "character.shpk";
      def.keys.push_back({kColourKey, kColourPlain});
      break;
    case Package::SkinBody:
      def.shaderPack = "skin.shpk";
      def.keys.push_back({kSkinPartKey, kSkinBody});
      break;
    case Package::SkinFace:
      def.shaderPack = "skin.shpk";
      def.keys.push_back({kSkinPartKey, kSkinFace});
      break;
    case Package::Hair:
      def.shaderPack = "hair.shpk";
      break;
  }
  def.texturePaths.push_back(plan.diffuse);
  def.samplers.push_back({kSamplerDiffuse, 0, 0});
  if (!plan.index.empty()) {
    // Bound as the normal map; the material binds it as the index too.
    def.texturePaths.push_back(plan.index);
    def.samplers.push_back({kSamplerNormal, 0, 1});
  }
  def.rowTable = plan.table;
  // The fourth diffuse constant carries the plan's highlight.
  def.constants.push_back({kDiffuseColor, {plan.tint[0], plan.tint[1], plan.tint[2], plan.highlight}});
  return tools::writeMtrl(def);
}

void addCoveredMaterial(DemoArchive& archive, const std::string& path, const MaterialPlan& plan) {
  // A keyed archive gets the flat covered-key material at the same path, so covered parts show as
  // magenta.
  archive.standard(path, archive.keyed ? keyMaterial(archive, kCoveredKey) : makeMaterial(plan));
}

namespace {

// Dye entries: cloth takes the dye as diffuse with a soft highlight, metal
// tints both diffuse and highlight.
tools::StainTemplate stainTemplate(bool metal) {
  tools::StainTemplate t{};
  for (int s = 0; s < static_cast<int>(stm::kEntries); ++s) {
    float c[3] = {1, 1, 1};
    // Entry 0 and entries past kStainCount stay white; entry s takes kStains[s - 1]. For a dye of
    // red 1, metal gives diffuse 0.8, specular 1 and gloss 40, while cloth gives diffuse 1,
    // specular 0.25 and gloss 10.
    if (s >= 1 && s <= kStainCount) {
      c[0] = kStains[s - 1].r;
      c[1] = kStains[s - 1].g;
      c[2] = kStains[s - 1].b;
    }
    auto& e = t[s];
    for (int i = 0; i < 3; ++i) {
      e[i] = floatToHalf(metal ? c[i] * 0.8f : c[i]);
      e[4 + i] = floatToHalf(metal ? c[i] : 0.25f);
      e[8 + i] = floatToHalf(0);
    }
    e[3] = floatToHalf(1);
    e[7] = floatToHalf(metal ? 40.0f : 10.0f);
    e[11] = floatToHalf(0);
  }
  return t;
}

}  // namespace

void addCommonLook(DemoArchive& archive) {
  // Tiles: a fine weave, close to white so it only textures what it multiplies.
  addPaintedTexture(archive, "chara/common/texture/-tile_d.tex", tex::kFormatDXT1, 64, [](float u, float v) {
    int x = static_cast<int>(u * 64), y = static_cast<int>(v * 64);
    // A checker of 4 x 4 texel squares at 0.93 or 1.0, times noise from 0.94 to 1.0, keeps every
    // texel between about 0.87 and 1.0.
    float weave = ((x / 4 + y / 4) % 2) ? 0.93f : 1.0f;
    float n = 0.94f + 0.06f * hash2(x, y);
    return rgb(weave * n, weave * n, weave * n);
  });
  addPaintedTexture(archive, "chara/common/texture/-tile_n.tex", tex::kFormatA8R8G8B8, 64, [](float u, float v) {
    // Eight sine periods across each axis tilt the normal by up to 0.15 either way around flat.
    float nx = 0.5f + 0.15f * std::sin(u * 2 * kPi * 8), ny = 0.5f + 0.15f * std::sin(v * 2 * kPi * 8);
    return rgb(nx, ny, 1.0f, 1.0f);
  });
  // Face paints: 0 none, 1 cheek stripes, 2 a band across the eyes, 3 dots.
  for (int d = 0; d < 4; ++d) {
    // Only alpha carries the paint; the colour is black.
    addPaintedTexture(archive, format("chara/common/texture/decal_face/_decal_%d.tex", d), tex::kFormatA8, 64,
                      [d](float u, float v) {
                        float a = 0;
                        float du = std::fabs(u - 0.5f);  // the face's front is u = 0.5
                        if (d == 1) a = (du > 0.06f && du < 0.16f && std::fmod(v * 40, 2.0f) < 1 && v > 0.45f && v < 0.6f) ? 1 : 0;
                        if (d == 2) a = (du < 0.2f && v > 0.30f && v < 0.40f) ? 0.85f : 0;
                        if (d == 3) a = (hash2(static_cast<int>(u * 32), static_cast<int>(v * 32)) > 0.8f && du < 0.2f) ? 1 : 0;
                        return rgb(0, 0, 0, a);
                      });
  }
  tools::StmDef stm;
  stm.keys = {{1, 0}, {2, 1}};
  // Cloth template first, metal second.
  stm.templates = {stainTemplate(false), stainTemplate(true)};
  archive.standard(stm::kPath, tools::writeStm(stm));
}

}  // namespace qorin::demo
