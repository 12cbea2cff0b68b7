/*
 * Prints a ShaderProgram as assembly text, one instruction a line, after a version line such as
 * ps_2_x. disassembleShader sends comments, dcl and the def forms to their own formatters. It
 * builds every other line from an optional predicate in parentheses, the mnemonic with result
 * modifiers, then the destination and sources separated by commas. The operand helpers compose
 * registerName and mnemonic from the bytecode model. disassembleTokens decodes first and passes on
 * the decoder's error.
 */
#include "platform/shader/ShaderDisassembler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/shader/ShaderCodec.h"

namespace qorin::shader {

namespace {

const char kComponents[] = "xyzw";

std::string versionText(const ShaderProgram& program) {
  std::string text = program.pixel ? "ps_" : "vs_";
  text += std::to_string(program.major) + "_";
  // Minor version 1 prints as x, so version 2.1 is written ps_2_x or vs_2_x.
  text += program.minor == 1 ? std::string("x") : std::to_string(program.minor);
  return text;
}

std::string resultModifierText(uint8_t modifiers) {
  std::string text;
  if (modifiers & kResultSaturate) text += "_sat";
  if (modifiers & kResultPartialPrecision) text += "_pp";
  if (modifiers & kResultCentroid) text += "_centroid";
  return text;
}

std::string relativeText(const RelativeAddress& address, const ShaderProgram& program) {
  // Address swizzle 0 prints as [a0.x], because swizzleText shortens xxxx to x.
  return "[" + registerName(address.type, address.index, program) + swizzleText(address.swizzle) + "]";
}

// A float that reads back to the same bits; other bit patterns (NaN) as hex.
std::string floatText(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  char text[40];
  // Prints nine significant digits, parses them back with strtof and compares bit for bit; any
  // pattern that does not come back identical is printed as hex bits.
  std::snprintf(text, sizeof text, "%.9g", value);
  float back = std::strtof(text, nullptr);
  uint32_t backBits;
  std::memcpy(&backBits, &back, 4);
  if (backBits != bits) std::snprintf(text, sizeof text, "0x%08x", bits);
  return text;
}

const char* samplerTypeText(SamplerTextureType type) {
  switch (type) {
    case SamplerTextureType::Texture1D: return "_1d";
    case SamplerTextureType::Texture2D: return "_2d";
    case SamplerTextureType::Cube: return "_cube";
    case SamplerTextureType::Volume: return "_volume";
    default: return "";
  }
}

std::string dclText(const Instruction& in, const ShaderProgram& program) {
  std::string text = "dcl";
  if (in.samplerType != SamplerTextureType::Unknown) {
    const char* name = samplerTypeText(in.samplerType);
    // A sampler type with no name prints its number; for example, type 7 gives dcl_type7.
    text += *name ? name : "_type" + std::to_string(static_cast<int>(in.samplerType));
  } else {
    // Inputs of pixel shaders before 3.0, vPos and vFace carry no usage.
    bool plain = (program.pixel && program.major < 3 &&
                  (in.dest.type == RegisterType::Input || in.dest.type == RegisterType::Addr)) ||
                 in.dest.type == RegisterType::Misc || in.dest.type == RegisterType::Sampler;
    // Usage 0 is position, so a zero usage is left out only on registers that take none. Vertex
    // input v0 with usage 0 prints dcl_position v0, while t0 in ps_2_0 prints dcl t0.
    if (!(plain && in.usage == 0 && in.usageIndex == 0)) {
      const char* name = usageName(in.usage);
      text += "_";
      text += name ? name : "?";
      if (in.usageIndex) text += std::to_string(in.usageIndex);
    }
  }
  return text + resultModifierText(in.dest.resultModifiers) + " " + destText(in.dest, program);
}

std::string defText(const Instruction& in, const ShaderProgram& program) {
  std::string text = mnemonic(in, program) + " " + destText(in.dest, program);
  if (in.opcode == Opcode::DefB) {
    uint32_t v = in.values[0];
    return text + ", " + (v == 0 ? "false" : v == 1 ? "true" : std::to_string(v));
  }
  for (uint32_t v : in.values)
    text += ", " + (in.opcode == Opcode::Def ? floatText(v) : std::to_string(static_cast<int32_t>(v)));
  return text;
}

void commentText(const Instruction& in, std::string& out) {
  // A header with the word count, then lines of up to eight hex words; for example, 10 words give
  // one line of 8 and one of 2.
  out += "//@comment " + std::to_string(in.comment.size()) + "\n";
  for (size_t i = 0; i < in.comment.size(); i += 8) {
    out += "//@";
    for (size_t j = i; j < in.comment.size() && j < i + 8; ++j) {
      char word[16];
      std::snprintf(word, sizeof word, " 0x%08x", in.comment[j]);
      out += word;
    }
    out += "\n";
  }
}

}  // namespace

std::string swizzleText(uint8_t swizzle) {
  if (swizzle == kSwizzleIdentity) return "";
  int length = 4;
  while (length > 1 && swizzleComponent(swizzle, length - 1) == swizzleComponent(swizzle, length - 2)) --length;
  std::string text = ".";
  for (int c = 0; c < length; ++c) text += kComponents[swizzleComponent(swizzle, c)];
  return text;
}

std::string writeMaskText(uint8_t mask) {
  if (mask == kWriteMaskAll) return "";
  std::string text = ".";
  // Components print in xyzw order; for example, mask 0x5 gives .xz.
  for (int c = 0; c < 4; ++c)
    if (mask & (1 << c)) text += kComponents[c];
  return text;
}

std::string sourceText(const SourceOperand& src, const ShaderProgram& program) {
  std::string prefix, suffix;
  switch (src.modifier) {
    case SourceModifier::None: break;
    case SourceModifier::Negate: prefix = "-"; break;
    case SourceModifier::Bias: suffix = "_bias"; break;
    case SourceModifier::BiasNegate: prefix = "-"; suffix = "_bias"; break;
    case SourceModifier::Sign: suffix = "_bx2"; break;
    case SourceModifier::SignNegate: prefix = "-"; suffix = "_bx2"; break;
    case SourceModifier::Complement: prefix = "1-"; break;
    case SourceModifier::X2: suffix = "_x2"; break;
    case SourceModifier::X2Negate: prefix = "-"; suffix = "_x2"; break;
    case SourceModifier::DivideZ: suffix = "_dz"; break;
    case SourceModifier::DivideW: suffix = "_dw"; break;
    case SourceModifier::Abs: suffix = "_abs"; break;
    case SourceModifier::AbsNegate: prefix = "-"; suffix = "_abs"; break;
    case SourceModifier::Not: prefix = "!"; break;
  }
  // The order is prefix, register, relative index, suffix, then swizzle; for example, SignNegate
  // with swizzle 0 gives -r0_bx2.x.
  std::string text = prefix + registerName(src.type, src.index, program);
  if (src.relative) text += relativeText(src.address, program);
  return text + suffix + swizzleText(src.swizzle);
}

std::string destText(const DestOperand& dst, const ShaderProgram& program) {
  std::string text = registerName(dst.type, dst.index, program);
  if (dst.relative) text += relativeText(dst.address, program);
  return text + writeMaskText(dst.writeMask);
}

std::string disassembleShader(const ShaderProgram& program) {
  std::string out = versionText(program) + "\n";
  for (const Instruction& in : program.instructions) {
    switch (in.opcode) {
      case Opcode::Comment: commentText(in, out); continue;
      case Opcode::Dcl: out += dclText(in, program) + "\n"; continue;
      case Opcode::Def:
      case Opcode::DefI:
      case Opcode::DefB: out += defText(in, program) + "\n"; continue;
      default: break;
    }
    std::string line;
    // A predicate with the Not modifier prints as (!p0.x) through sourceText's prefix.
    if (in.predicated) line = "(" + sourceText(in.predicate, program) + ") ";
    line += mnemonic(in, program);
    // Result modifiers join the mnemonic before any operand, as in mov_sat r0, c0.
    if (in.hasDest) line += resultModifierText(in.dest.resultModifiers);
    bool first = true;
    auto operand = [&](const std::string& text) {
      line += first ? " " : ", ";
      line += text;
      first = false;
    };
    if (in.hasDest) operand(destText(in.dest, program));
    for (const SourceOperand& src : in.sources) operand(sourceText(src, program));
    out += line + "\n";
  }
  return out;
}

bool disassembleTokens(std::span<const uint32_t> tokens, std::string& text, std::string& error) {
  ShaderProgram program;
  if (!decodeShader(tokens, program, error)) return false;
  text = disassembleShader(program);
  return true;
}

}  // namespace qorin::shader
