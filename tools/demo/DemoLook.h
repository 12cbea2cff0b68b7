#pragma once
// Textures painted by functions of (u, v), with their mip chains, and the
// materials that bind them to the demo's shader packages.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/demo/DemoArchive.h"
#include "tools/demo/DemoGeometry.h"
#include "tools/resource/MtrlWriter.h"

namespace qorin::demo {

using Rgba8 = std::array<uint8_t, 4>;
using Painter = std::function<Rgba8(float u, float v)>;

// A 2D texture of the format (tex::kFormat...) painted at every level.
std::vector<uint8_t> paintTexture(uint32_t format, int width, int height, const Painter& paint, bool mips = true);
void addPaintedTexture(DemoArchive& archive, const std::string& path, uint32_t format, int size, const Painter& paint);

// Helpers for painters.
Rgba8 rgb(float r, float g, float b, float a = 1);
float hash2(int x, int y);  // a repeatable noise value in [0, 1)
Rgba8 lerp(Rgba8 a, Rgba8 b, float t);

// The index texture of a banded garment: alpha picks the colour table row of
// each band of v (rows[i] for v in [bands[i], bands[i + 1])).
Painter indexBands(const std::vector<float>& bands, const std::vector<int>& rows);

// One row of a colour table.
struct TableRow {
  float diffuse[3] = {1, 1, 1};
  float specular[3] = {0.3f, 0.3f, 0.3f};
  float gloss = 20;
  uint16_t stainWord = 0;  // (template key << 5) | flags
};
tools::RowTable colourTable(const std::vector<TableRow>& rows);

// Stain words of the demo's two staining templates.
constexpr uint16_t kStainCloth = (1 << 5) | 0x1F;  // key 1: every group
constexpr uint16_t kStainMetal = (2 << 5) | 0x03;  // key 2: diffuse and specular

enum class Package { CharacterTable, CharacterPlain, SkinBody, SkinFace, Hair };

struct MaterialPlan {
  Package package = Package::CharacterTable;
  std::string diffuse;  // texture paths
  std::string index;    // the table row index (character with a table only)
  std::optional<tools::RowTable> table;
  float tint[3] = {1, 1, 1};
  float highlight = 0.5f;
};
std::vector<uint8_t> makeMaterial(const MaterialPlan& plan);

// The material of a part under another layer: the plan's look, or with
// archive.keyed the flat key colour.
void addCoveredMaterial(DemoArchive& archive, const std::string& path, const MaterialPlan& plan);

// "chara/common/texture/-tile_d.tex", "-tile_n.tex", the face decals and the
// staining template.
void addCommonLook(DemoArchive& archive);

}  // namespace qorin::demo

namespace qorin::demo {

// The dyes: "Stain" sheet row i + 1 and staining template entry i + 1.
struct StainDef {
  const char* name;
  float r, g, b;
};
inline constexpr StainDef kStains[] = {
    {"Ember Red", 0.78f, 0.16f, 0.12f},   {"Moss Green", 0.30f, 0.55f, 0.20f}, {"Lake Blue", 0.18f, 0.36f, 0.80f},
    {"Sunflower Yellow", 0.92f, 0.78f, 0.18f}, {"Plum Purple", 0.50f, 0.22f, 0.58f}, {"Ash Grey", 0.52f, 0.52f, 0.54f},
    {"Snow White", 0.95f, 0.95f, 0.93f},  {"Coal Black", 0.10f, 0.10f, 0.11f},
};
constexpr int kStainCount = sizeof(kStains) / sizeof(kStains[0]);

}  // namespace qorin::demo
