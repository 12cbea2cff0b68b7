// Shader bytecode on any tokens: decoding to the model and encoding back, the
// disassembly, the translation of each stage and the linked pair, and the
// generated GLSL compiled and linked on a headless OpenGL context. A shader
// the translator accepts must give GLSL the driver accepts. (The same without
// the driver, many times faster: fuzz_shader_translate.)
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_set>

#include "FuzzSupport.h"
#include "ShaderSeeds.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlslProgramLinker.h"

namespace {

using namespace qorin;

decltype(gfx::createHeadlessDevice()) device;

// The GLSL pairs the driver has accepted. Most inputs translate to a pair
// met before (the mutation fell on bytes the translation does not keep); the
// driver's verdict on the same text is the same, so it is asked once. Kept
// as hashes and emptied when full, so memory stays bounded.
class CompiledPairs {
 public:
  bool seen(const shader::LinkedShaderPair& pair) {
    const size_t key = std::hash<std::string>{}(pair.vertexSource) * 31 + std::hash<std::string>{}(pair.fragmentSource);
    if (seen_.size() >= kLimit) seen_.clear();
    return !seen_.insert(key).second;
  }

 private:
  static constexpr size_t kLimit = 1 << 20;
  std::unordered_set<size_t> seen_;
};
CompiledPairs compiled;

// Compiles and links the pair; a failure is a fault of the translator.
void compilePair(const shader::LinkedShaderPair& pair) {
  std::string log;
  GLuint program = gfx::linkGlslProgram(pair, log);
  if (!program) {
    std::fprintf(stderr, "generated GLSL rejected: %s\n--- vertex\n%s\n--- fragment\n%s\n", log.c_str(),
                 pair.vertexSource.c_str(), pair.fragmentSource.c_str());
    std::abort();
  }
  glDeleteProgram(program);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(qorin::fuzz::writeShaderSeeds);
  std::string error;
  device = gfx::createHeadlessDevice(16, 16, &error);
  if (!device) std::fprintf(stderr, "no headless device (%s): the GLSL is not compiled\n", error.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, 2);
  auto vertex = fuzz::readShader(parts[0]);
  auto pixel = fuzz::readShader(parts[1]);
  if (!vertex || !pixel) return 0;
  shader::LinkedShaderPair pair;
  std::string error;
  if (!shader::linkShaderPair(*vertex, *pixel, pair, error)) return 0;
  if (device && !compiled.seen(pair)) compilePair(pair);
  return 0;
}
