#pragma once
// Translated shaders and linked programs by bytecode, for one device.
//
// Every distinct bytecode is translated once and gets a code id; shader
// objects made from the same bytecode share both. Programs are keyed by the
// code ids of their two shaders, so a pair made again from the same bytecode
// (a shader package loaded anew, a character made again) draws with the
// program linked the first time: linking in the driver is by far the
// dearest step of a new shader.
//
// When the last shader of a bytecode is released the bytecode is retired, not
// dropped: up to kRetainedCodes retired bytecodes stay with their programs,
// and beyond that the one retired longest ago goes, its programs deleted. A
// retired bytecode that is used again is live again. So what the cache holds
// is bounded by the shaders alive plus kRetainedCodes, however many distinct
// shaders a long run makes.
#include <epoxy/gl.h>

#include <compare>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/shader/ShaderTranslator.h"

namespace qorin::gfx {

// A program made of one vertex and one pixel shader.
struct GlProgram {
  GLuint program = 0;  // 0: linking failed (and is not retried)
  std::vector<shader::AttributeBinding> attributes;
};

class GlProgramCache {
 public:
  static constexpr size_t kRetainedCodes = 64;

  struct Code {
    uint64_t id = 0;  // 0: refused
    std::shared_ptr<const shader::TranslatedShader> translated;
  };
  // Programs by vertex code, pixel code and the types of the textures bound
  // where they differ from the samplers' declarations.
  struct ProgramKey {
    uint64_t vertexCode = 0;
    uint64_t pixelCode = 0;
    uint64_t boundTextureTypes = 0;  // 2 bits a texture unit; 0 where the dcl's type is used
    shader::PositionSource position;  // where the vertices go (texture-space drawing has its own programs)
    auto operator<=>(const ProgramKey&) const = default;
  };

  GlProgramCache() = default;
  GlProgramCache(const GlProgramCache&) = delete;
  GlProgramCache& operator=(const GlProgramCache&) = delete;

  // The code of the bytecode, with one more holder; translated on first
  // sight. Bytecode the translator refuses is not kept: id 0, no translation
  // and the reason in error.
  Code acquire(std::span<const uint32_t> tokens, std::string& error);
  // One holder fewer; the last one retires the code. Needs the device's
  // context current (dropping a code deletes its programs).
  void release(uint64_t id);

  GlProgram* findProgram(const ProgramKey& key);
  GlProgram& addProgram(const ProgramKey& key, GlProgram program);
  size_t programCount() const { return programs_.size(); }
  // Codes kept: alive and retired.
  size_t codeCount() const { return byId_.size(); }

  // Deletes every program (with the context current), for the device's end.
  void deleteAllPrograms();

 private:
  struct Entry {
    uint64_t id = 0;
    std::shared_ptr<const shader::TranslatedShader> translated;
    uint32_t holders = 0;
    bool retired = false;
    std::list<uint64_t>::iterator retiredAt;  // its place in retired_ while retired
  };
  using Codes = std::map<std::vector<uint32_t>, Entry>;
  void drop(Codes::iterator code);

  Codes codes_;
  std::unordered_map<uint64_t, Codes::iterator> byId_;
  std::list<uint64_t> retired_;  // oldest first
  std::map<ProgramKey, GlProgram> programs_;
  uint64_t nextId_ = 1;
};

}  // namespace qorin::gfx
