/*
 * Writes every pairing of three vertex and three pixel shader sources as two-part seeds, and takes
 * one shader's bytecode through the decoder, the encoder, both disassemblers and the translator.
 * The sources mix shader models 2.0 and 3.0. Between them they cover constants defined in code,
 * relative addressing, loops, predication, branches, texkill and cube samplers.
 */
#include "ShaderSeeds.h"

#include <string>

#include "FuzzSupport.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderCodec.h"
#include "platform/shader/ShaderDisassembler.h"

namespace qorin::fuzz {
namespace {

// The first source copies its inputs straight to outputs. The second uses def, defi, mova, a loop
// over aL and texldl. The third is vs_2_0 and writes oPos, oT0 and oD0.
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

}  // namespace

void writeShaderSeeds(const char* folder) {
  int n = 0;
  for (const char* vs : kVertexSeeds) {
    for (const char* ps : kPixelSeeds) {
      std::vector<uint32_t> vt = shader::assembleOrThrow(vs), pt = shader::assembleOrThrow(ps);
      // The nine pairs are named pair0 to pair8, the vertex source in the outer loop, so pair3
      // holds the second vertex source with the first pixel source.
      writeSeed(folder, "pair" + std::to_string(n++), joinParts({shader::tokenBytes(vt), shader::tokenBytes(pt)}));
    }
  }
}

std::shared_ptr<const shader::TranslatedShader> readShader(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> tokens = shader::tokensFromBytes(bytes);
  shader::ShaderProgram program;
  std::string error;
  // Encoding and disassembling the model need a decoded program; their results are thrown away,
  // since the calls are made only to run that code on this input.
  if (shader::decodeShader(tokens, program, error)) {
    std::vector<uint32_t> again;
    shader::encodeShader(program, again, error);
    shader::disassembleShader(program);
  }
  std::string text;
  // The token disassembler runs on every input, whether it decoded or not.
  shader::disassembleTokens(tokens, text, error);
  // The error is cleared so that translateShader starts without messages left by the earlier
  // steps.
  error.clear();
  auto translated = shader::translateShader(tokens, error);
  if (translated) shader::shaderStageSource(*translated);
  return translated;
}

}  // namespace qorin::fuzz
