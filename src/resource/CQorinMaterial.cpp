/*
 * Reads a material file's layout each time bytes are set, then uses it in two steps a draw needs
 * in order. prepare loads the textures the samplers name and puts them into the shader texture
 * store by sampler id, together with a 4 x 16 half-float texture made once from the row table.
 * bind resets the package's switches, sets the file's keys and the fixed keys, picks the shader
 * pair for the phase, uploads the material's constant values and selects both shaders. The unbind
 * calls clear the device's shaders and texture stages and the store entries this file set. release
 * frees the textures, the row texture and the layout before the base frees the bytes.
 */
#include "resource/CQorinMaterial.h"

#include <cstring>
#include <string>

#include "platform/core/Trace.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"
#include "resource/StainingTemplate.h"

namespace qorin {

using namespace gfx;

namespace {
// Keys every material sets after its own, in this order.
constexpr uint32_t kFixedKeys[][2] = {
    {0x8955127D, 0xB1AD809A}, {0xA5A1910D, 0x9C14C8E9}, {0x67F75CDF, 0x447C6F75},
    {0x594F3698, 0x602CCFBB}, {0x8B036665, 0x0802566A},
};
// Set after the fixed keys, and only when the package name the file gives is "skin.shpk".
constexpr uint32_t kSkinKey[2] = {0xF52CCF05, 0xA7D2FF60};
// Phases 0 to 16 are accepted; bind returns without touching the package for any higher phase.
constexpr uint32_t kPhaseLimit = 17;
}  // namespace

// Called by name because the base destructor reaches only the base release, never this one.
CQorinMaterial::~CQorinMaterial() { CQorinMaterial::release(); }

// Resets each slot as well as releasing it, so the next prepare loads the texture again.
void CQorinMaterial::release() {
  for (auto& t : textures_)
    if (t) {
      t->release();
      t.reset();
    }
  // stainTexture_ holds one reference; clearing it lets the next prepare make the table again with
  // its stain.
  if (stainTexture_) {
    stainTexture_->Release();
    stainTexture_ = nullptr;
  }
  layout_ = mtrl::Layout{};
  CQorinBuffer::release();
}

void CQorinMaterial::parse() {
  // A file that declares more samplers than its layout holds is only traced; prepare reads no
  // further than samplerCount.
  layout_ = mtrl::parseLayout(bytes());
  if (layout_.declaredSamplerCount > layout_.samplerCount)
    debugTrace("FAILED sampler range over: %d/%d fname:%hs\r\n", layout_.declaredSamplerCount, layout_.samplerCount,
               name().c_str());
}

bool CQorinMaterial::stainedRows(int stain, uint16_t rows[16][16]) const {
  // The template is read from the archive only when a stain needs it.
  const bool stained = hasData() && layout_.hasRowTable && stain > 0 && stain <= kMaxStain && layout_.hasStainWords;
  return stained ? stainedRows(stain, rows, stainingTemplate()) : stainedRows(stain, rows, StainingTemplate{});
}

bool CQorinMaterial::stainedRows(int stain, uint16_t rows[16][16], const StainingTemplate& templ) const {
  if (!hasData() || !layout_.hasRowTable) return false;
  const ByteView table =
      bytes().sub(layout_.rowTableAt, mtrl::kRowTableBytes + (layout_.hasStainWords ? mtrl::kStainWordsBytes : 0));
  // Entry (r, c) is the little 16-bit value at byte (r * 16 + c) * 2, so row 2, column 3 is read
  // at byte 70.
  for (size_t r = 0; r < 16; ++r)
    for (size_t c = 0; c < 16; ++c) rows[r][c] = table.u16((r * 16 + c) * 2);
  if (stain > 0 && stain <= kMaxStain && layout_.hasStainWords) {
    uint16_t words[16];
    // The 16 stain words follow the row table in the same view.
    for (size_t i = 0; i < 16; ++i) words[i] = table.u16(mtrl::kRowTableBytes + i * 2);
    applyStain(rows, words, stain, templ);
  }
  return true;
}

void CQorinMaterial::prepare(int stain) {
  if (!hasData()) return;
  const ByteView file = bytes();
  bool indexSeen = false;
  for (uint32_t i = 0; i < layout_.samplerCount; ++i) {
    const mtrl::Layout::Sampler sampler = layout_.sampler(file, i);
    const uint32_t id = sampler.id, flags = sampler.flags, textureIndex = sampler.textureIndex;
    // A sampler whose texture index is out of range is skipped, leaving its slot and store entry
    // as they were.
    if (textureIndex >= layout_.textureCount) {
      debugTrace("FAILED textno range over id:%08X flgs:%08X: texno:%d/%d fname:%hs\r\n", id, flags, textureIndex,
                 layout_.textureCount, name().c_str());
      continue;
    }
    // textures_ is indexed by sampler, not by texture index, and a slot is loaded only once; later
    // calls only bind it again.
    if (!textures_[i]) {
      textures_[i] = std::make_unique<CQorinTxture>();
      textures_[i]->setDropBytesAfterUpload(true);
      // A texture index with no offset entry takes stringSize as its offset; the path flag bit is
      // masked off any stored offset.
      const uint32_t offset =
          textureIndex < layout_.textureOffsetsPresent
              ? file.u32(layout_.textureOffsetsAt + size_t(textureIndex) * 4) & ~mtrl::kTexturePathFlag
              : layout_.stringSize;
      textures_[i]->load(std::string(layout_.string(file, offset)));
    }
    BaseTexture* texture = textures_[i]->getTexture();
    setShaderTexture(nullptr, id, texture);
    // A normal map also stands in for the index map until the material names one.
    if (id == kSamplerNormalId && !indexSeen) setShaderTexture(nullptr, kSamplerIndexId, texture);
    if (id == kSamplerIndexId) indexSeen = true;
  }

  Device* device = resourceDevice();
  // The table texture is made only once per load, so only the stain of that first prepare reaches
  // it. Each row of 16 half-floats fills one row of four texels (32 bytes), copied row by row
  // because the pitch may be wider.
  if (!stainTexture_ && layout_.hasRowTable && device) {
    Texture* made = nullptr;
    HRESULT hr = device->CreateTexture(4, 16, 1, D3DUSAGE_DYNAMIC, D3DFMT_A16B16G16R16F, D3DPOOL_DEFAULT, &made, nullptr);
    // When creation or locking fails, stainTexture_ stays null and the next prepare tries again.
    if (FAILED(hr)) debugTrace("FAILED CreateTexture (staintex)hr:%08X\r\n", hr);
    if (made) {
      uint16_t rows[16][16];
      stainedRows(stain, rows);
      D3DLOCKED_RECT locked;
      hr = made->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
      if (FAILED(hr) || !locked.pBits) {
        debugTrace("FAILED LockRect (staintex)hr:%08X\r\n", hr);
        made->Release();
      } else {
        uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
        for (int r = 0; r < 16; ++r, dst += locked.Pitch) std::memcpy(dst, rows[r], sizeof(rows[r]));
        made->UnlockRect(0);
        stainTexture_ = made;
      }
    }
  }
  // Bound on every prepare, since unbindSamplers clears this entry after each draw.
  if (stainTexture_) setShaderTexture("g_SamplerTable", kSamplerTableId, stainTexture_);
}

void CQorinMaterial::bind(uint32_t phase) {
  if (!hasData() || phase >= kPhaseLimit) return;
  const ByteView file = bytes();
  const std::string_view packName = layout_.string(file, layout_.shaderPackNameOffset);
  // The package is found by name once and then kept; a package given through usePackage first is
  // used instead.
  if (!shaderPack_) shaderPack_ = getShaderPack(std::string(packName).c_str());
  CQorinShaderPack& pack = *shaderPack_;

  pack.resetSwitch();
  for (uint32_t i = 0; i < layout_.keyCount; ++i) {
    const mtrl::Layout::Key key = layout_.key(file, i);
    pack.setSwitch(key.id, key.value);
  }
  for (const auto& key : kFixedKeys) pack.setSwitch(key[0], key[1]);
  if (packName == "skin.shpk") pack.setSwitch(kSkinKey[0], kSkinKey[1]);

  // The node comes from the switches just set, and the phase chooses the vertex and pixel shader
  // indices within it.
  const uint32_t node = pack.findSwitch();
  uint32_t vs = 0, ps = 0;
  pack.getShaderPair(node, phase, vs, ps);
  debugTrace("ShaderWitch: %hs [%d] VS:%d PS:%d\r\n", pack.packName().c_str(), node, vs, ps);

  const ByteView values = file.sub(layout_.shaderValuesAt, layout_.shaderValueSize);
  for (uint32_t i = 0; i < layout_.constantCount; ++i) {
    const mtrl::Layout::Constant constant = layout_.constant(file, i);
    const uint32_t offset = constant.offset;
    // Values are read only from the material's own shader values.
    if (offset >= values.size()) continue;
    const uint32_t n = std::min<uint32_t>(constant.size, static_cast<uint32_t>(values.size() - offset));
    pack.setMaterialValue(constant.id, values.sub(offset, n).data(), n);
  }
  uint32_t blockSize = 0;
  // The block goes up as float4 registers, blockSize / 16 of them (48 bytes are 3 registers); a
  // material without shader values uploads none.
  if (pack.getMaterialParameters(blockSize) && layout_.shaderValueSize != 0)
    setShaderConstant("g_MarerialParameter", kMaterialParameterId, pack.materialParameterFloats(), blockSize / 16);

  pack.selectVertexShader(static_cast<int32_t>(vs));
  pack.selectPixelShader(static_cast<int32_t>(ps));
  pack.uploadVertexConstants(-1);
  pack.uploadPixelConstants(-1);
}

// Does not depend on the material's data; clears texture stages 0 to 15 on the resource device.
void CQorinMaterial::unbindShaders() {
  Device* device = resourceDevice();
  if (!device) return;
  device->SetPixelShader(nullptr);
  device->SetVertexShader(nullptr);
  for (uint32_t stage = 0; stage < 16; ++stage) device->SetTexture(stage, nullptr);
}

// The first 32 bits of each sampler record are its id; the index and table entries are cleared
// too, as prepare may have set them without a sampler of their own.
void CQorinMaterial::unbindSamplers() {
  if (!hasData()) return;
  const ByteView file = bytes();
  for (uint32_t i = 0; i < layout_.samplerCount; ++i)
    setShaderTexture(nullptr, file.u32(layout_.samplersAt + size_t(i) * mtrl::kSamplerSize), nullptr);
  setShaderTexture("g_SamplerIndex", kSamplerIndexId, nullptr);
  setShaderTexture("g_SamplerTable", kSamplerTableId, nullptr);
}

}  // namespace qorin
