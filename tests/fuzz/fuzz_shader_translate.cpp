// Shader bytecode on any tokens without the driver: decoding to the model and
// encoding back, the disassembly, the translation of each stage and the
// linked pair's GLSL (fuzz_shader compiles it too, from the same seeds).
#include <string>

#include "FuzzSupport.h"
#include "ShaderSeeds.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(qorin::fuzz::writeShaderSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qorin;
  auto parts = fuzz::splitInput(data, size, 2);
  auto vertex = fuzz::readShader(parts[0]);
  auto pixel = fuzz::readShader(parts[1]);
  if (!vertex || !pixel) return 0;
  shader::LinkedShaderPair pair;
  std::string error;
  shader::linkShaderPair(*vertex, *pixel, pair, error);
  return 0;
}
