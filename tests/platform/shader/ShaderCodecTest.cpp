// The codec against the documented token layout, its bounded errors on
// malformed bytecode, and the assembler's and translator's errors.
#include <gtest/gtest.h>

#include "platform/shader/GlslTranslator.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderCodec.h"
#include "platform/shader/ShaderDisassembler.h"
#include "platform/shader/ShaderTranslator.h"

namespace qorin::shader {
namespace {

// Version tokens: the high 16 bits are 0xFFFF for pixel shaders and 0xFFFE for vertex shaders, and
// the low two bytes are the major and minor version.
constexpr uint32_t kPs20 = 0xFFFF0200, kVs30 = 0xFFFE0300;

TEST(ShaderCodec, MatchesTheDocumentedTokenLayout) {
  // ps_2_0: dcl t0.xy; dcl_2d s0; texld r0, t0, s0; mov oC0, r0.
  const std::vector<uint32_t> documented = {kPs20,      0x0200001F, 0x80000000, 0xB0030000, 0x0200001F,
                                            0x90000000, 0xA00F0800, 0x03000042, 0x800F0000, 0xB0E40000,
                                            0xA0E40800, 0x02000001, 0x800F0800, 0x80E40000, kEndToken};
  // The assembler's output must match the hand-written layout word for word before the same words
  // are decoded back.
  EXPECT_EQ(shader::assembleOrThrow("ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n"), documented);
  ShaderProgram program;
  std::string error;
  ASSERT_TRUE(decodeShader(documented, program, error)) << error;
  ASSERT_EQ(program.instructions.size(), 4u);
  // The texld is the third instruction, after the two declarations. Its t0 source decodes as Addr
  // because the vertex address register and the pixel texture coordinate register share one
  // register-type code.
  const Instruction& texld = program.instructions[2];
  EXPECT_EQ(texld.opcode, Opcode::Tex);
  EXPECT_EQ(texld.sources[0].type, RegisterType::Addr);
  EXPECT_EQ(texld.sources[1].type, RegisterType::Sampler);
  EXPECT_EQ(program.instructions[1].samplerType, SamplerTextureType::Texture2D);

  // Predicated: the predicate token follows the destination; a0 relative
  // addressing adds an address token after its source.
  EXPECT_EQ(shader::assembleOrThrow("vs_3_0\n(!p0.y) mov r1, c4[a0.x]\n"),
            (std::vector<uint32_t>{kVs30, 0x14000001, 0x800F0001, 0xBD551000, 0xA0E42004, 0xB0000000, kEndToken}));
}

// The comment token 0x0003FFFE carries its length, 3, in its upper half. The three words after it
// are data that the disassembler must print and the assembler must restore unchanged.
TEST(ShaderCodec, CommentBlocksSurviveTheRoundTrip) {
  const std::vector<uint32_t> tokens = {kPs20, 0x0003FFFE, 0x42415443, 0x0000001C, 0xDEADBEEF,
                                        0x02000001, 0x800F0800, 0xA0E40000, kEndToken};
  std::string text, error;
  ASSERT_TRUE(disassembleTokens(tokens, text, error)) << error;
  // The disassembled text must name the comment length, so the reassembly below can emit exactly
  // those three data words.
  EXPECT_NE(text.find("//@comment 3"), std::string::npos) << text;
  EXPECT_EQ(shader::assembleOrThrow(text), tokens) << text;
}

struct MalformedCase {
  const char* name;
  std::vector<uint32_t> tokens;
  const char* error;
};

// Each case fails decoding with the given text in its error. Translating the same words must fail
// with exactly the same error, so the two paths report malformed bytecode identically.
TEST(ShaderCodec, MalformedBytecodeIsAnErrorNamingTheInstruction) {
  const MalformedCase cases[] = {
      {"empty", {}, "no version token"},
      {"pixel 1.4", {0xFFFF0104, kEndToken}, "unsupported version token 0xFFFF0104"},
      {"no end", {kPs20, 0x02000001, 0x800F0800, 0xA0E40000}, "instruction 1 at token 4: missing end token"},
      {"pixel 1.x opcode", {kPs20, 0x01000040, 0x800F0000, kEndToken}, "instruction 0 (unknown opcode 64) at token 1"},
      {"length past the end", {kPs20, 0x03000002, 0x800F0000}, "instruction 0 (add) at token 1: instruction runs past"},
      {"length too long", {kPs20, 0x03000001, 0x800F0800, 0xA0E40000, 0xA0E40001, kEndToken},
       "instruction 0 (mov) at token 1: instruction length 3 does not match its operands (2)"},
      {"source missing", {kPs20, 0x02000002, 0x800F0000, 0xA0E40000, kEndToken},
       "instruction 0 (add) at token 1: source operand runs past the instruction's length"},
      {"not an operand", {kPs20, 0x02000001, 0x000F0000, 0xA0E40000, kEndToken}, "is not an operand token"},
      {"relative address missing", {kVs30, 0x02000001, 0x800F0000, 0xA0E42000, kEndToken},
       "relative address runs past"},
      {"relative through a temp", {kVs30, 0x03000001, 0x800F0000, 0xA0E42000, 0x80000000, kEndToken},
       "relative address is not a0 or aL"},
      {"comment past the end", {kPs20, 0x0005FFFE, 1, kEndToken}, "instruction 0 (comment) at token 1: comment runs past"},
      {"reserved instruction bit", {kPs20, 0x22000001, 0x800F0800, 0xA0E40000, kEndToken}, "reserved bits set"},
      {"empty write mask", {kPs20, 0x02000001, 0x80000800, 0xA0E40000, kEndToken}, "empty write mask"},
      {"half-float register type", {kPs20, 0x02000001, 0x800F1000, 0xA0E40000, kEndToken}, "unknown register type 16"},
      {"unknown usage", {kVs30, 0x0200001F, 0x80000014, 0x900F0000, kEndToken}, "unknown usage 20"},
      {"comparison on mov", {kPs20, 0x02010001, 0x800F0800, 0xA0E40000, kEndToken}, "unknown control bits 1"},
      {"second instruction named",
       {kPs20, 0x02000001, 0x800F0000, 0xA0E40000, 0x03000002, 0x800F0000, 0x80E40000, kEndToken},
       "instruction 1 (add) at token 4"},
  };
  // A fresh program and error string are used per case, so an earlier case's message cannot
  // satisfy a later match.
  for (const MalformedCase& c : cases) {
    ShaderProgram program;
    std::string error;
    EXPECT_FALSE(decodeShader(c.tokens, program, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    std::string translateError;
    EXPECT_EQ(translateShader(c.tokens, translateError), nullptr) << c.name;
    EXPECT_EQ(translateError, error) << c.name;
  }
}

// Every cut and thousands of flipped bits of a shader using every operand
// form: decoding and translation end in a result or an error, never a bad read.
TEST(ShaderCodec, DamagedBytecodeNeverReadsOutside) {
  // The source covers constant definitions, declarations, a0 and aL relative addressing,
  // predication, a loop and texldl, so damage can hit every operand form the decoder reads.
  const std::vector<uint32_t> good = shader::assembleOrThrow(R"(vs_3_0
def c10, 1, 2, 3, 4
defi i0, 2, 0, 1, 0
dcl_position v0
dcl_position o0
dcl_texcoord o1
dcl_2d s0
mova a0.x, v0.x
loop aL, i0
  (p0.x) add r0, r0, c0[aL]
endloop
texldl r1, c10, s0
mov o1, c5[a0.x]
mov o0, v0
)");
  // Every strict prefix, from zero words up to all but the end token, lacks the closing token or
  // the version token, so each one must fail with some message.
  for (size_t length = 0; length < good.size(); ++length) {
    std::vector<uint32_t> cut(good.begin(), good.begin() + length);
    std::string error;
    EXPECT_EQ(translateShader(cut, error), nullptr) << length;
    EXPECT_FALSE(error.empty());
  }
  // A fixed seed makes the 4000 damaged shaders the same on every run, so any failure can be
  // reproduced.
  uint32_t seed = 12345;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint32_t> damaged = good;
    // The loop makes one, two or three flips, cycling with the round number.
    for (int flips = 0; flips < 1 + round % 3; ++flips) {
      seed = seed * 1664525u + 1013904223u;
      // (seed >> 8) % (size - 1) + 1 picks an index from 1 to size - 1. The version token is never
      // damaged, but the end token can be.
      damaged[1 + (seed >> 8) % (damaged.size() - 1)] ^= 1u << (seed % 32);
    }
    std::string error;
    auto shader = translateShader(damaged, error);
    // A translated shader or a non-empty error both pass. The test only requires translation to
    // end one way or the other, not which way.
    EXPECT_TRUE(shader || !error.empty());
  }
}

struct TranslateCase {
  const char* name;
  const char* text;
  const char* error;
};

// Every text assembles without error (assembleOrThrow would throw otherwise), so each refusal
// comes from the translator, not the assembler.
TEST(ShaderTranslatorErrors, WhatTheTranslatorRefusesIsNamed) {
  const TranslateCase cases[] = {
      {"undeclared sampler", "ps_3_0\nmov r0, c0\ntexld r1, r0, s2\nmov oC0, r1\n",
       "instruction 1 (texld): sampler s2 is not declared"},
      {"break outside a loop", "ps_3_0\nbreak\n", "instruction 0 (break): break outside a loop"},
      {"else without if", "ps_3_0\nelse\n", "instruction 0 (else): else without if"},
      {"unclosed if", "ps_3_0\nif b0\nmov oC0, c0\n", "an if, loop or rep block is not closed"},
      {"endloop closing rep", "ps_3_0\nrep i0\nendloop\n", "instruction 1 (endloop): endloop without loop"},
      {"undefined subroutine", "ps_3_0\ncall l4\n", "subroutine l4 is called but never defined"},
      {"vertex texld", "vs_3_0\ndcl_2d s0\ntexld r0, c0, s0\n", "vertex shaders sample with texldl only"},
      {"relative temporary", "vs_3_0\nmov r0, r1[a0.x]\n", "temporary registers cannot be addressed relatively"},
      {"pixel 1.4 modifier", "ps_2_0\nmov r0, c0_dz\n", "source modifier not allowed here: c0_dz"},
      {"writing an input", "ps_3_0\nmov v0, c0\n", "register v0 cannot be written"},
      {"constant out of range", "ps_3_0\nmov oC0, c224\n", "constant register out of range"},
      {"sampler without type", "ps_2_0\ndcl s0\n", "sampler s0 has no texture type"},
      // ps_3_0 declares no t registers: reading one gave GLSL naming an undeclared array.
      {"ps_3_0 reading t0", "ps_3_0\ndef c0, 0.5, 0, 1, 0\nif_lt t0.x, c0.x\nmov oC0, c0\nendif\n",
       "ps_3_0 has no texture coordinate registers"},
      {"vertex input declared twice", "vs_3_0\ndcl_position v0\ndcl_texcoord v0\ndcl_position o0\nmov o0, v0\n",
       "input register v0 is declared twice"},
      {"ps_3_0 declaring t0", "ps_3_0\ndcl t0\nmov oC0, c0\n", "ps_3_0 has no texture coordinate registers"},
  };
  for (const TranslateCase& c : cases) {
    std::vector<uint32_t> tokens = shader::assembleOrThrow(c.text);
    std::string error;
    EXPECT_EQ(translateShader(tokens, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
  }
}

// A program made elsewhere than the decoder is checked as bytecode would be
// before the translator relies on its shape.
TEST(ShaderTranslatorErrors, ProgramsFromElsewhereAreCheckedFirst) {
  // assembleProgram yields a ShaderProgram directly, skipping decodeShader's checks, so any shape
  // errors must be caught by translateProgram itself.
  ShaderProgram program;
  std::string error;
  ASSERT_TRUE(shader::assembleProgram("ps_2_0\nadd r0, c0, c1\nmov oC0, r0\n", program, error)) << error;
  EXPECT_NE(translateProgram(program, error), nullptr) << error;

  // Dropping add's second source leaves an instruction with fewer operands than its opcode takes;
  // the error must name instruction 0.
  ShaderProgram missingSource = program;
  missingSource.instructions[0].sources.pop_back();
  error.clear();
  EXPECT_EQ(translateProgram(missingSource, error), nullptr);
  EXPECT_NE(error.find("instruction 0"), std::string::npos) << error;

  // Turning add's destination into a sampler register makes it write a register that cannot be a
  // destination.
  ShaderProgram writesInput = program;
  writesInput.instructions[0].dest.type = RegisterType::Sampler;
  error.clear();
  EXPECT_EQ(translateProgram(writesInput, error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Inputs are reported in declaration order, and each input's location is its v register number:
// texcoord2 declared on v5 gets location 5. The expectations show vertex sampler s1 on unit 17 but
// pixel sampler s3 on unit 3.
TEST(ShaderTranslator, ReportsAttributesAndSamplerUnits) {
  std::string error;
  auto vs = translateShader(shader::assembleOrThrow("vs_3_0\ndcl_position v3\ndcl_texcoord2 v5\ndcl_position o0\n"
                                                   "dcl_cube s1\nmov o0, v3\n"),
                            error);
  ASSERT_TRUE(vs) << error;
  ASSERT_EQ(vs->inputs.size(), 2u);
  EXPECT_EQ(vs->inputs[1].usage, kUsageTexCoord);
  EXPECT_EQ(vs->inputs[1].usageIndex, 2);
  EXPECT_EQ(vs->inputs[1].location, 5);
  ASSERT_EQ(vs->samplers.size(), 1u);
  EXPECT_EQ(vs->samplers[0].unit, 17);
  EXPECT_EQ(vs->samplers[0].kind, SamplerKind::Cube);

  auto ps = translateShader(shader::assembleOrThrow("ps_2_0\ndcl_volume s3\nmov oC0, c0\n"), error);
  ASSERT_TRUE(ps) << error;
  ASSERT_EQ(ps->samplers.size(), 1u);
  EXPECT_EQ(ps->samplers[0].unit, 3);
  EXPECT_EQ(ps->samplers[0].kind, SamplerKind::Volume);

  LinkedShaderPair pair;
  // The argument order matters: passing the pixel shader first must fail, and only vertex then
  // pixel links.
  EXPECT_FALSE(linkShaderPair(*ps, *vs, pair, error));
  ASSERT_TRUE(linkShaderPair(*vs, *ps, pair, error)) << error;
  // The linked pair collects the samplers of both stages and the vertex shader's two attributes.
  EXPECT_EQ(pair.samplers.size(), 2u);
  EXPECT_EQ(pair.attributes.size(), 2u);
}

TEST(ShaderAssembler, ErrorsNameTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "no version line"},
      {"ps_1_4\n", "line 1: unsupported version 'ps_1_4'"},
      {"ps_2_0\nfrob r0, r1\n", "line 2: unknown instruction 'frob'"},
      {"ps_2_0\nmov r0\n", "line 2: 'mov' takes 2 operands, found 1"},
      {"ps_2_0\nmov r0, q1\n", "line 2: unknown register 'q1'"},
      {"ps_2_0\nmov r0.yx, r1\n", "line 2: bad write mask '.yx'"},
      {"vs_2_0\nmov r0, t0\n", "line 2: unknown register 't0'"},
      {"ps_2_0\nsetp p0, r0, r1\n", "line 2: setp needs a comparison"},
      {"ps_2_0\ndcl_bogus v0\n", "line 2: unknown declaration 'dcl_bogus'"},
      {"ps_2_0\n//@comment 2\n//@ 0x1\nmov r0, r1\n", "line 4: comment block is missing words"},
  };
  // t0 is rejected as a register in vs_2_0 text, since texture coordinate registers exist only in
  // pixel shaders.
  for (auto [text, expected] : cases) {
    std::vector<uint32_t> tokens;
    std::string error;
    EXPECT_FALSE(shader::assembleShader(text, tokens, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
}

}  // namespace
}  // namespace qorin::shader
