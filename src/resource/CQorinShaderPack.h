#pragma once
// A ".shpk" shader package: compiled vertex and pixel shaders with the
// constants and samplers each reads, the material parameters, the selection
// keys and the nodes that pick a shader pair per key state and render phase.
// Packages are shared through a cache keyed by their short name.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/Device.h"
#include "resource/CQorinBuffer.h"
#include "resource/ShpkFormat.h"

namespace qorin {

class CQorinShaderPack : public CQorinBuffer {
 public:
  CQorinShaderPack() = default;
  ~CQorinShaderPack() override;

  void release() override;
  void parse() override;

  // The short name the package was asked for ("skin.shpk").
  const std::string& packName() const { return packName_; }
  void setPackName(std::string name) { packName_ = std::move(name); }

  // The shader for a number, made on first use; null without bytes, for a
  // number out of range, or while creation fails (tried again next time).
  gfx::VertexShader* getVertexShader(int32_t number);
  gfx::PixelShader* getPixelShader(int32_t number);
  // The bytecode a shader number is made from (empty for a number out of
  // range or a blob outside the bytes), as the device is handed it.
  std::vector<uint32_t> vertexShaderTokens(int32_t number) const;
  std::vector<uint32_t> pixelShaderTokens(int32_t number) const;

  // Key state and node choice.
  void resetSwitch();
  void setSwitch(uint32_t keyId, uint32_t value);
  // The node whose key values match the state, else the nearest one (the
  // earlier on a tie). Remembers its answer per key state, so a state seen
  // before costs one lookup instead of a scan of every node; the traces are
  // the same either way.
  uint32_t findSwitch();
  // The same choice by a scan of every node, without the memo.
  uint32_t findSwitchScan();
  // Off: findSwitch scans every time (for measuring what the memo saves).
  void setRememberChoices(bool on) { rememberChoices_ = on; }
  // The vertex and pixel shader numbers of a node's pass for a phase; the
  // outputs are untouched for a node out of range or without passes.
  void getShaderPair(uint32_t node, uint32_t phase, uint32_t& vertexShader, uint32_t& pixelShader) const;

  void selectVertexShader(int32_t number);
  void selectPixelShader(int32_t number);
  // Fill the shader's constants (and the pixel shader's samplers) from the
  // stores; a negative number means the shader selected last.
  void uploadVertexConstants(int32_t number);
  void uploadPixelConstants(int32_t number);

  // Copies a value into the material parameter block at every parameter
  // with this id (cut to the block and to the parameter's own size).
  void setMaterialValue(uint32_t id, const void* bytes, uint32_t size);
  const uint8_t* getMaterialParameters(uint32_t& size) const;
  // The same block as float4 registers (size / 16 of them are whole).
  const float* materialParameterFloats() const { return materialBlock_.empty() ? nullptr : materialBlock_.data(); }

  // What the file holds (counts of what lies inside the bytes).
  uint32_t vertexShaderCount() const { return layout_.vertexCount; }
  uint32_t pixelShaderCount() const { return layout_.pixelCount; }
  uint32_t nodeCount() const { return static_cast<uint32_t>(layout_.nodesAt.size()); }
  const std::vector<uint32_t>& keyValues() const { return keyValues_; }
  int32_t currentVertexShader() const { return currentVertexShader_; }
  int32_t currentPixelShader() const { return currentPixelShader_; }
  bool damaged() const { return layout_.damaged; }
  bool parsedIntact() const override { return !layout_.damaged; }

  // Entry i (vertex entries 0..V-1, pixel entries V..V+P-1): its constant
  // and sampler records; zero counts for an index out of range.
  uint32_t entryConstantCount(uint32_t entry) const;
  uint32_t entrySamplerCount(uint32_t entry) const;
  shpk::Resource entryConstant(uint32_t entry, uint32_t i) const;
  shpk::Resource entrySampler(uint32_t entry, uint32_t i) const;

 private:
  // A NUL-terminated name from the string area ("" when it runs off the bytes).
  const char* stringAt(uint32_t offset) const;
  void uploadConstants(uint32_t entry, bool vertex);
  std::vector<uint32_t> blobTokens(uint32_t entry, uint32_t prefix) const;

  std::string packName_;
  shpk::Layout layout_;
  int32_t defaultVertexShader_ = 0, defaultPixelShader_ = 0;
  int32_t currentVertexShader_ = 0, currentPixelShader_ = 0;
  std::vector<gfx::VertexShader*> vertexShaders_;
  std::vector<gfx::PixelShader*> pixelShaders_;
  std::vector<uint32_t> keyValues_;
  // Kept as floats so it can be handed to the constant store as registers.
  std::vector<float> materialBlock_;
  uint32_t materialBlockSize_ = 0;

  struct StateHash {
    size_t operator()(const std::vector<uint32_t>& v) const;
  };
  struct Choice {
    uint32_t node = 0;
    uint32_t score = 0;
    bool exact = false;
  };
  std::unordered_map<std::vector<uint32_t>, Choice, StateHash> choices_;
  bool rememberChoices_ = true;
  Choice scan() const;
};

// The package for a short name: from the process context's cache, or loaded
// from "shader/shpk/<name>" and kept (empty when the file could not be read).
CQorinShaderPack* getShaderPack(const char* name);

}  // namespace qorin
