// Shader bytecode on any tokens: decoding to the model and encoding back, the
// disassembly, the translation of each stage and the linked pair, and the
// generated GLSL compiled and linked on a headless OpenGL context. A shader
// the translator accepts must give GLSL the driver accepts.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlslProgramLinker.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderCodec.h"
#include "platform/shader/ShaderDisassembler.h"
#include "platform/shader/ShaderTranslator.h"

namespace {

using namespace qorin;

decltype(gfx::createHeadlessDevice()) device;

const char* const kVertexSeeds[] = {
    "vs_3_0\ndcl_position v0\ndcl_texcoord v1\ndcl_color v2\ndcl_position o0\ndcl_texcoord o1\ndcl_color o2\n"
    "mov o0, v0\nmov o1, v1\nmov o2, v2\n",
    "vs_3_0\ndef c10, 1, 2, 3, 4\ndefi i0, 2, 0, 1, 0\ndcl_position v0\ndcl_position o0\ndcl_texcoord o1\n"
    "dcl_2d s0\nmova a0.x, v0.x\nloop aL, i0\n  (p0.x) add r0, r0, c0[aL]\nendloop\ntexldl r1, c10, s0\n"
    "mov o1, c5[a0.x]\nmov o0, v0\n",
    "vs_2_0\ndcl_position v0\ndcl_normal v1\ndp4 oPos.x, v0, c0\ndp4 oPos.y, v0, c1\ndp4 oPos.z, v0, c2\n"
    "dp4 oPos.w, v0, c3\nnrm r0.xyz, v1\nmov oT0, r0\nmov oD0, c4\n",
};
const char* const kPixelSeeds[] = {
    "ps_3_0\ndcl_texcoord v0\ndcl_color v1\ndcl_2d s0\ntexld r0, v0, s0\nmul r0, r0, v1\nmov oC0, r0\n",
    ("ps_3_0\ndef c0, 0.5, 0, 1, 0\ndcl_texcoord v0.xy\ndcl_cube s1\nif_lt v0.x, c0.x\n  texld r1, v0.xyx, s1\n"
     "else\n  mov r1, c0.zyyz\nendif\ntexkill v0\ncmp r2, -v0.x, c0.x, c0.y\nadd oC0, r1, r2\n"),
    "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n",
};

void writeSeeds(const char* folder) {
  int n = 0;
  for (const char* vs : kVertexSeeds) {
    for (const char* ps : kPixelSeeds) {
      std::vector<uint32_t> vt = shader::assembleOrThrow(vs), pt = shader::assembleOrThrow(ps);
      fuzz::writeSeed(folder, "pair" + std::to_string(n++), fuzz::joinParts({shader::tokenBytes(vt), shader::tokenBytes(pt)}));
    }
  }
}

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

std::shared_ptr<const shader::TranslatedShader> readShader(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> tokens = shader::tokensFromBytes(bytes);
  shader::ShaderProgram program;
  std::string error;
  if (shader::decodeShader(tokens, program, error)) {
    std::vector<uint32_t> again;
    shader::encodeShader(program, again, error);
    shader::disassembleShader(program);
  }
  std::string text;
  shader::disassembleTokens(tokens, text, error);
  error.clear();
  auto translated = shader::translateShader(tokens, error);
  if (translated) shader::shaderStageSource(*translated);
  return translated;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qorin::fuzz::writeSeedsWhenAsked(writeSeeds);
  std::string error;
  device = gfx::createHeadlessDevice(16, 16, &error);
  if (!device) std::fprintf(stderr, "no headless device (%s): the GLSL is not compiled\n", error.c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::splitInput(data, size, 2);
  auto vertex = readShader(parts[0]);
  auto pixel = readShader(parts[1]);
  if (!vertex || !pixel) return 0;
  shader::LinkedShaderPair pair;
  std::string error;
  if (!shader::linkShaderPair(*vertex, *pixel, pair, error)) return 0;
  if (device) compilePair(pair);
  return 0;
}
