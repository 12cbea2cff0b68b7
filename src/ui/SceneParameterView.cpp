/*
 * Shows and edits shader scene constant blocks as rows of four floats. Each block, keyed by a name
 * id, is reached through a SceneBlockAccess pair of read and write functions. Two accesses are
 * built here, one over the shader constant store and one over the process's frame blocks; the
 * access new views take is kept per process context. redraw reads each block once and fills every
 * row's four texts plus a derived width and height. editChanged reads the blocks again, overwrites
 * every cell a row covers with its parsed text and writes each non-empty block back.
 */
#include "ui/SceneParameterView.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>

#include "platform/core/ProcessContext.h"
#include "render/SceneConstants.h"
#include "resource/ShaderStores.h"

namespace qorin::ui {
namespace {

constexpr uint32_t kCommon = 0xA9442826, kAmbient = 0xA296769F, kInstance = 0x20A30B34, kMaterialDynamic = 0x77F6BFB3,
                   kLight = 0xEF4E7491, kScene = 0x3D086484;

// Rows that share a name id read from one block. registerIndex picks the register, whose x, y, z
// and w go to edits id to id + 3.
constexpr SceneParameterRow kRows[] = {
    {100, "m_RenderTarget", "g_CommonParameter", kCommon, 0},
    {110, "m_Viewport", "g_CommonParameter", kCommon, 1},
    {120, "m_Misc", "g_CommonParameter", kCommon, 2},
    {130, "m_Misc2", "g_CommonParameter", kCommon, 3},
    {200, "[0]", "g_AmbientParam", kAmbient, 0},
    {210, "[1]", "g_AmbientParam", kAmbient, 1},
    {220, "[2]", "g_AmbientParam", kAmbient, 2},
    {230, "[3]", "g_AmbientParam", kAmbient, 3},
    {240, "[4]", "g_AmbientParam", kAmbient, 4},
    {250, "", "g_AmbientParam", kAmbient, 5},
    {300, "m_MulColor", "g_InstanceParameter", kInstance, 0},
    {310, "m_EnvParameter", "g_InstanceParameter", kInstance, 1},
    {320, "m_DiffuseSpecular", "g_InstanceParameter", kInstance, 2},
    {340, "", "g_InstanceParameter", kInstance, 3},
    {330, "", "g_InstanceParameter", kInstance, 4},
    {400, "m_EmissiveColor", "g_MaterialParameterDynamic", kMaterialDynamic, 0},
    {500, "g_LightDirection", "g_LightDirection", kLight, 0},
    {600, "m_OcclusionIntensity", "g_SceneParameter", kScene, 0},
    {610, "", "g_SceneParameter", kScene, 1},
};

// The frame's block of a name id, or null.
Vector4* frameBlock(uint32_t id, size_t& registers) {
  // Matches the id against the six frame blocks and reports the block's size in registers through
  // registers. An unknown id gives null and leaves registers unchanged.
  SceneConstantBlocks& b = sceneConstants();
  struct Entry {
    uint32_t id;
    Vector4* data;
    size_t registers;
  };
  const Entry entries[] = {
      {kCommonParameterId, b.commonParameter, std::size(b.commonParameter)},
      {kInstanceParameterId, b.instanceParameter, std::size(b.instanceParameter)},
      {kMaterialParameterDynamicId, b.materialParameterDynamic, std::size(b.materialParameterDynamic)},
      {kSceneParameterId, b.sceneParameter, std::size(b.sceneParameter)},
      {kAmbientParamId, b.ambientParam, std::size(b.ambientParam)},
      {kLightDirectionId, b.lightDirection, std::size(b.lightDirection)},
  };
  for (const Entry& e : entries)
    if (e.id == id) {
      registers = e.registers;
      return e.data;
    }
  return nullptr;
}

// The access lives in a slot of the current process context, and the slot's default member
// initializer is the frame-block access.
struct AccessSlot {
  SceneBlockAccess access = sceneConstantsAccess();
};
SceneBlockAccess& currentAccess() { return currentContext().get<AccessSlot>().access; }

std::string formatFloat(float v) {
  char text[64];
  // "%f" prints six decimals: 0.5 becomes 0.500000.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(v));
  return text;
}

}  // namespace

std::span<const SceneParameterRow> sceneParameterRows() { return kRows; }

SceneBlockAccess constantStoreAccess() {
  SceneBlockAccess a;
  a.read = [](uint32_t id) {
    const std::vector<float>* v = findShaderConstant(id);
    // Returns a copy of the stored floats, or an empty vector for an id the store lacks.
    return v ? *v : std::vector<float>{};
  };
  a.write = [](const char* name, uint32_t id, const std::vector<float>& values) {
    // The register count is size / 4, so a trailing partial register is not counted.
    setShaderConstant(name, id, values.data(), static_cast<uint32_t>(values.size() / 4));
  };
  return a;
}

SceneBlockAccess sceneConstantsAccess() {
  SceneBlockAccess a;
  a.read = [](uint32_t id) {
    size_t registers = 0;
    std::vector<float> values;
    if (const Vector4* block = frameBlock(id, registers))
      for (size_t r = 0; r < registers; ++r) values.insert(values.end(), {block[r].x, block[r].y, block[r].z, block[r].w});
    return values;
  };
  a.write = [](const char*, uint32_t id, const std::vector<float>& values) {
    size_t registers = 0;
    if (Vector4* block = frameBlock(id, registers))
      for (size_t r = 0; r < registers && 4 * r + 3 < values.size(); ++r)
        block[r] = {values[4 * r], values[4 * r + 1], values[4 * r + 2], values[4 * r + 3]};
  };
  return a;
}

// Affects only views built afterwards, since each view keeps the access it was constructed with.
void setSceneBlockAccess(SceneBlockAccess access) { currentAccess() = std::move(access); }
SceneBlockAccess sceneBlockAccess() { return currentAccess(); }

void SceneParameterView::redraw() {
  // editChanged returns early while this is set.
  busy_ = true;
  std::map<uint32_t, std::vector<float>> blocks;
  for (const SceneParameterRow& row : kRows) {
    // try_emplace reads each block once per redraw, however many rows share it. With no read
    // function every text stays empty.
    auto [it, made] = blocks.try_emplace(row.nameId);
    if (made && access_.read) it->second = access_.read(row.nameId);
    const std::vector<float>& values = it->second;
    for (int c = 0; c < 4; ++c) {
      size_t at = size_t{row.registerIndex} * 4 + c;
      // A register past the end of its block shows an empty text.
      controls_.setText(row.id + c, at < values.size() ? formatFloat(values[at]) : std::string());
    }
  }
  const std::vector<float>& common = blocks[kCommon];
  for (int c = 0; c < 2; ++c) {
    std::string shown;
    // Width and height are the reciprocals of the first two floats of the kCommon block:
    // 0.00078125 shows 1280.000000. A zero or absent float shows empty.
    if (common.size() > size_t(c) && common[c] != 0.0f) shown = formatFloat(1.0f / common[c]);
    controls_.setText(c == 0 ? kParameterViewWidth : kParameterViewHeight, shown);
  }
  busy_ = false;
}

void SceneParameterView::editChanged(int id, const std::string& text) {
  controls_.userText(id, text);
  // Beyond being recorded, the edited id and text play no part, because every row is rebuilt from
  // its current edit text. Without both functions only the text is kept.
  if (busy_ || !access_.read || !access_.write) return;
  std::map<uint32_t, std::vector<float>> blocks;
  std::map<uint32_t, const char*> names;
  for (const SceneParameterRow& row : kRows) {
    auto [it, made] = blocks.try_emplace(row.nameId);
    // Each block is read again, so floats that no row covers keep their stored values.
    if (made) it->second = access_.read(row.nameId);
    names[row.nameId] = row.constant;
    std::vector<float>& values = it->second;
    for (int c = 0; c < 4; ++c) {
      size_t at = size_t{row.registerIndex} * 4 + c;
      // atof gives 0 for text that does not parse. A cell beyond the block's read size is skipped
      // rather than growing the block.
      if (at < values.size()) values[at] = static_cast<float>(std::atof(controls_.text(row.id + c).c_str()));
    }
  }
  // Blocks the store does not hold yet are left to the frame to make.
  for (auto& [nameId, values] : blocks)
    if (!values.empty()) access_.write(names[nameId], nameId, values);
}

}  // namespace qorin::ui
