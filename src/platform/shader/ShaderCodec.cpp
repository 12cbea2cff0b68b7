/*
 * Converts between the token stream and the ShaderProgram model in both directions. decodeShader
 * checks the version token, then walks instructions until the end token. Comment blocks are copied
 * whole. For every other instruction, its length field bounds a window that an OperandReader reads
 * in a fixed order: the dcl or def payload or the destination, then the predicate, then the
 * sources. Any failure stops decoding with a message built by where. encodeShader writes operands
 * in the same order, reserving each instruction token and filling it in once the operand count is
 * known.
 */
#include "platform/shader/ShaderCodec.h"

#include <cstdio>
#include <cstring>

namespace qorin::shader {

namespace {

// Set on every operand and declaration token; decoding treats bits 29..31 of an instruction token
// as reserved, so this bit also tells the two kinds apart.
constexpr uint32_t kParamBit = 0x80000000u;
// Bit 13 of a source or destination token; when it is set, one more token follows, naming the a0
// or aL register that indexes the operand.
constexpr uint32_t kRelativeBit = 1u << 13;

// Lists every enumerator, so type numbers the enum leaves out (11 to 13, 16, and 20 to 31) return
// false before they are cast into the model.
bool knownRegisterType(uint32_t type) {
  switch (static_cast<RegisterType>(type)) {
    case RegisterType::Temp: case RegisterType::Input: case RegisterType::Const: case RegisterType::Addr:
    case RegisterType::RastOut: case RegisterType::AttrOut: case RegisterType::Output:
    case RegisterType::ConstInt: case RegisterType::ColorOut: case RegisterType::DepthOut:
    case RegisterType::Sampler: case RegisterType::ConstBool: case RegisterType::Loop:
    case RegisterType::Misc: case RegisterType::Label: case RegisterType::Predicate:
      return true;
  }
  return false;
}

// The 5-bit type is split across the token: bits 0..2 go to bits 28..30 and bits 3..4 go to bits
// 11..12. For example, Sampler (10) with index 0 gives 0x80000000 | 0x20000000 | 0x800 =
// 0xA0000800, which registerOf reverses.
uint32_t registerBits(RegisterType type, uint32_t index) {
  uint32_t t = static_cast<uint32_t>(type);
  return kParamBit | ((t & 7u) << 28) | ((t & 0x18u) << 8) | (index & 0x7FFu);
}

// Reads the operand tokens of one instruction inside its window.
class OperandReader {
 public:
  // The problem string belongs to the caller and keeps the first failure. Once it is set, next
  // refuses to read, so later calls in decodeShader's switch become no-ops and the caller checks
  // the string once.
  OperandReader(std::span<const uint32_t> window, std::string& problem) : window_(window), problem_(problem) {}

  size_t consumed() const { return pos_; }
  bool failed() const { return !problem_.empty(); }

  bool next(uint32_t& token, const char* what) {
    if (failed()) return false;
    // The window already ends at the instruction's length field, so this bound also keeps every
    // read inside the token span.
    if (pos_ >= window_.size()) {
      problem_ = std::string(what) + " runs past the instruction's length";
      return false;
    }
    token = window_[pos_++];
    return true;
  }

  bool registerOf(uint32_t token, RegisterType& type, uint32_t& index, const char* what) {
    if (!(token & kParamBit)) return fail(std::string(what) + " is not an operand token");
    uint32_t t = ((token >> 28) & 7u) | ((token >> 8) & 0x18u);
    if (!knownRegisterType(t)) return fail(std::string(what) + " has unknown register type " + std::to_string(t));
    type = static_cast<RegisterType>(t);
    index = token & 0x7FFu;
    return true;
  }

  bool relative(RelativeAddress& address) {
    uint32_t token = 0;
    if (!next(token, "relative address")) return false;
    uint32_t index = 0;
    if (!registerOf(token, address.type, index, "relative address")) return false;
    if (address.type != RegisterType::Addr && address.type != RegisterType::Loop)
      return fail("relative address is not a0 or aL");
    // Bits 13..15 and 24..27 must be zero, so an address cannot itself be relative or carry a
    // modifier. Bits 16..23 are the swizzle that picks the address component.
    if (token & 0x0F00E000u) return fail("relative address has reserved bits set");
    address.index = index;
    address.swizzle = (token >> 16) & 0xFF;
    return true;
  }

  bool source(SourceOperand& src, const char* what = "source operand") {
    uint32_t token = 0;
    if (!next(token, what) || !registerOf(token, src.type, src.index, what)) return false;
    // Bits 14..15 are reserved, the swizzle is in bits 16..23 and the modifier in bits 24..27.
    // Values above 13 (Not) are rejected, so the enum cast stays in range.
    if (token & 0x0000C000u) return fail(std::string(what) + " has reserved bits set");
    src.swizzle = (token >> 16) & 0xFF;
    uint32_t modifier = (token >> 24) & 0xF;
    if (modifier > static_cast<uint32_t>(SourceModifier::Not))
      return fail(std::string(what) + " has unknown modifier " + std::to_string(modifier));
    src.modifier = static_cast<SourceModifier>(modifier);
    src.relative = (token & kRelativeBit) != 0;
    // The address token directly follows its operand, the same order that encodeSource writes.
    return !src.relative || relative(src.address);
  }

  bool dest(DestOperand& dst) {
    uint32_t token = 0;
    if (!next(token, "destination operand") || !registerOf(token, dst.type, dst.index, "destination operand"))
      return false;
    if (token & 0x0000C000u) return fail("destination operand has reserved bits set");
    // Bits 24..27 would hold a shift. The write mask is in bits 16..19 and the result modifiers in
    // bits 20..23, where only 1, 2 and 4 are known, so bit 8 of that field is rejected.
    if ((token >> 24) & 0xF) return fail("destination operand has a result shift, which needs pixel shader 1.x");
    dst.writeMask = (token >> 16) & 0xF;
    if (dst.writeMask == 0) return fail("destination operand has an empty write mask");
    dst.resultModifiers = (token >> 20) & 0xF;
    if (dst.resultModifiers & 8) return fail("destination operand has an unknown result modifier");
    dst.relative = (token & kRelativeBit) != 0;
    return !dst.relative || relative(dst.address);
  }

  bool raw(uint32_t& value) { return next(value, "constant value"); }

  bool fail(std::string text) {
    if (problem_.empty()) problem_ = std::move(text);
    return false;
  }

 private:
  std::span<const uint32_t> window_;
  size_t pos_ = 0;
  std::string& problem_;
};

bool controlAllowed(Opcode opcode, uint8_t control) {
  switch (opcode) {
    // Comparing opcodes need a code 1..6, texld takes 0, 1 or 2 (plain, projected, biased), and
    // every other opcode must have zero control bits.
    case Opcode::IfC: case Opcode::BreakC: case Opcode::SetP: return control >= 1 && control <= 6;
    case Opcode::Tex: return control <= kTexLdBias;
    default: return control == 0;
  }
}

std::string where(size_t number, const std::string& name, size_t token) {
  return "instruction " + std::to_string(number) + " (" + name + ") at token " + std::to_string(token);
}

}  // namespace

std::vector<uint32_t> tokensFromBytes(std::span<const uint8_t> bytes) {
  std::vector<uint32_t> tokens(bytes.size() / 4);
  // Integer division drops a trailing 1..3 bytes; for example, 10 bytes give 2 tokens.
  if (!tokens.empty()) std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
  return tokens;
}

bool decodeShader(std::span<const uint32_t> tokens, ShaderProgram& program, std::string& error) {
  // Reset first, so stale instructions never remain; on failure the program keeps only the
  // instructions read before the error.
  program = ShaderProgram{};
  if (tokens.empty()) {
    error = "no version token";
    return false;
  }
  uint32_t version = tokens[0];
  uint32_t kind = version >> 16;
  // Bits 16..31 are 0xFFFF for pixel and 0xFFFE for vertex shaders, bits 8..15 the major and bits
  // 0..7 the minor version. For example, 0xFFFF0201 is ps_2_x and 0xFFFE0300 is vs_3_0.
  program.pixel = kind == 0xFFFF;
  program.major = (version >> 8) & 0xFF;
  program.minor = version & 0xFF;
  bool knownVersion = (kind == 0xFFFE || kind == 0xFFFF) &&
                      ((program.major == 2 && program.minor <= 1) || (program.major == 3 && program.minor == 0));
  if (!knownVersion) {
    char text[64];
    std::snprintf(text, sizeof text, "unsupported version token 0x%08X", version);
    error = text;
    return false;
  }

  size_t pos = 1;
  // pos always points at an instruction token, and each pass advances it past that token and its
  // operands. Running out of tokens before the end token is an error.
  for (;;) {
    size_t number = program.instructions.size();
    if (pos >= tokens.size()) {
      error = "instruction " + std::to_string(number) + " at token " + std::to_string(pos) + ": missing end token";
      return false;
    }
    uint32_t token = tokens[pos];
    if (token == kEndToken) break;
    Instruction in;
    uint16_t code = token & 0xFFFF;
    if (code == static_cast<uint16_t>(Opcode::Comment)) {
      uint32_t length = (token >> 16) & 0x7FFF;
      // Here pos < size, so size - pos - 1 cannot underflow; with 10 tokens and pos 4, at most 5
      // comment words may follow. The length comes from bits 16..30.
      if ((token & kParamBit) || length > tokens.size() - pos - 1) {
        error = where(number, "comment", pos) + ": comment runs past the end of the shader";
        return false;
      }
      in.opcode = Opcode::Comment;
      in.comment.assign(tokens.begin() + pos + 1, tokens.begin() + pos + 1 + length);
      program.instructions.push_back(std::move(in));
      pos += 1 + length;
      continue;
    }
    const OpcodeInfo* info = findOpcode(static_cast<Opcode>(code));
    if (!info) {
      char text[48];
      std::snprintf(text, sizeof text, "unknown opcode %u", code);
      error = where(number, text, pos) + ": not an instruction of vs/ps 2.0 to 3.0";
      return false;
    }
    in.opcode = info->opcode;
    in.control = (token >> 16) & 0xFF;
    // Bit 28 marks predication. Bits 29..31 must be zero, which also rejects an operand token
    // found where an instruction was expected.
    in.predicated = (token & (1u << 28)) != 0;
    // The name is needed by every error below and is built before the control check, so mnemonic
    // sees unchecked control bits.
    std::string name = mnemonic(in, program);
    if (token & 0xE0000000u) {
      error = where(number, name, pos) + ": reserved bits set in the instruction token";
      return false;
    }
    if (!controlAllowed(in.opcode, in.control)) {
      error = where(number, name, pos) + ": unknown control bits " + std::to_string(in.control);
      return false;
    }
    size_t length = (token >> 24) & 0xF;
    if (length > tokens.size() - pos - 1) {
      error = where(number, name, pos) + ": instruction runs past the end of the shader";
      return false;
    }
    std::string problem;
    // The reader sees only this instruction's tokens, so a malformed operand cannot consume the
    // next instruction.
    OperandReader reader(tokens.subspan(pos + 1, length), problem);
    switch (in.opcode) {
      case Opcode::Dcl: {
        uint32_t usage = 0;
        if (reader.next(usage, "declaration token")) {
          // Usage is in bits 0..4, usage index in 16..19 and sampler type in 27..30. Every other
          // bit except 31 must be clear, and a sampler dcl must leave usage and index zero.
          if (!(usage & kParamBit) || (usage & 0x07F0FFE0u))
            reader.fail("declaration token has reserved bits set");
          else if ((usage >> 27) & 0xF && (usage & 0x000F001Fu))
            reader.fail("declaration token has both a usage and a sampler type");
          else if (!usageName(usage & 0x1F))
            reader.fail("declaration token has unknown usage " + std::to_string(usage & 0x1F));
          // Stored even after a failure above; the problem check after the switch then discards
          // the instruction.
          in.usage = usage & 0x1F;
          in.usageIndex = (usage >> 16) & 0xF;
          in.samplerType = static_cast<SamplerTextureType>((usage >> 27) & 0xF);
          in.hasDest = true;
          reader.dest(in.dest);
        }
        break;
      }
      case Opcode::Def:
      case Opcode::DefI:
      case Opcode::DefB: {
        in.hasDest = true;
        reader.dest(in.dest);
        int count = in.opcode == Opcode::DefB ? 1 : 4;
        for (int i = 0; i < count; ++i) reader.raw(in.values[i]);
        break;
      }
      default: {
        if (info->destCount) {
          in.hasDest = true;
          reader.dest(in.dest);
        }
        // The predicate sits between the destination and the sources, matching the order
        // encodeShader writes.
        if (in.predicated) reader.source(in.predicate, "predicate operand");
        int sources = sourceCountFor(*info, program);
        in.sources.resize(sources);
        for (SourceOperand& src : in.sources) reader.source(src);
        break;
      }
    }
    if (!problem.empty()) {
      error = where(number, name, pos) + ": " + problem;
      return false;
    }
    // A mismatch means there are tokens the opcode does not read; for example, length 3 on a mov,
    // whose destination and source take 2.
    if (reader.consumed() != length) {
      error = where(number, name, pos) + ": instruction length " + std::to_string(length) +
              " does not match its operands (" + std::to_string(reader.consumed()) + ")";
      return false;
    }
    program.instructions.push_back(std::move(in));
    pos += 1 + length;
  }
  return true;
}

namespace {

bool encodeRelative(const RelativeAddress& address, std::vector<uint32_t>& out) {
  // Register indexes have 11 bits, so an index above 2047 makes the encode fail instead of being
  // truncated.
  if (address.index > 0x7FF) return false;
  out.push_back(registerBits(address.type, address.index) | (uint32_t(address.swizzle) << 16));
  return true;
}

bool encodeSource(const SourceOperand& src, std::vector<uint32_t>& out) {
  if (src.index > 0x7FF || static_cast<uint8_t>(src.modifier) > 0xF) return false;
  out.push_back(registerBits(src.type, src.index) | (uint32_t(src.swizzle) << 16) |
                (uint32_t(src.modifier) << 24) | (src.relative ? kRelativeBit : 0));
  return !src.relative || encodeRelative(src.address, out);
}

bool encodeDest(const DestOperand& dst, std::vector<uint32_t>& out) {
  if (dst.index > 0x7FF || dst.writeMask > 0xF || dst.resultModifiers > 0xF) return false;
  out.push_back(registerBits(dst.type, dst.index) | (uint32_t(dst.writeMask) << 16) |
                (uint32_t(dst.resultModifiers) << 20) | (dst.relative ? kRelativeBit : 0));
  return !dst.relative || encodeRelative(dst.address, out);
}

}  // namespace

bool encodeShader(const ShaderProgram& program, std::vector<uint32_t>& tokens, std::string& error) {
  tokens.clear();
  tokens.push_back((program.pixel ? 0xFFFF0000u : 0xFFFE0000u) | (uint32_t(program.major) << 8) | program.minor);
  for (size_t number = 0; number < program.instructions.size(); ++number) {
    const Instruction& in = program.instructions[number];
    if (in.opcode == Opcode::Comment) {
      // Bit 31 is the operand bit, which decoding rejects on a comment token, so only 15 bits
      // remain for the length.
      if (in.comment.size() > 0x7FFF) {
        error = "instruction " + std::to_string(number) + " (comment): comment longer than 32767 words";
        return false;
      }
      tokens.push_back(0xFFFEu | (uint32_t(in.comment.size()) << 16));
      tokens.insert(tokens.end(), in.comment.begin(), in.comment.end());
      continue;
    }
    size_t head = tokens.size();
    // Placeholder for the instruction token, because its bits 24..27 hold the operand count, which
    // is known only after the operands are written.
    tokens.push_back(0);
    bool ok = true;
    switch (in.opcode) {
      case Opcode::Dcl:
        tokens.push_back(kParamBit | (in.usage & 0x1Fu) | (uint32_t(in.usageIndex & 0xF) << 16) |
                         (uint32_t(static_cast<uint8_t>(in.samplerType) & 0xF) << 27));
        // The fields are masked when written, but these checks make the encode fail rather than
        // silently truncate a usage above 31 or an index above 15.
        ok = in.usage <= 0x1F && in.usageIndex <= 0xF && encodeDest(in.dest, tokens);
        break;
      case Opcode::Def:
      case Opcode::DefI:
      case Opcode::DefB:
        ok = encodeDest(in.dest, tokens);
        tokens.insert(tokens.end(), in.values.begin(), in.values.begin() + (in.opcode == Opcode::DefB ? 1 : 4));
        break;
      default:
        if (in.hasDest) ok = encodeDest(in.dest, tokens);
        if (in.predicated) ok = ok && encodeSource(in.predicate, tokens);
        for (const SourceOperand& src : in.sources) ok = ok && encodeSource(src, tokens);
        break;
    }
    size_t length = tokens.size() - head - 1;
    // The count field has 4 bits, so an instruction with 16 or more operand tokens cannot be
    // encoded.
    if (!ok || length > 0xF) {
      error = "instruction " + std::to_string(number) + " (" + mnemonic(in, program) +
              "): a value does not fit its token field";
      return false;
    }
    tokens[head] = static_cast<uint32_t>(in.opcode) | (uint32_t(in.control) << 16) | (uint32_t(length) << 24) |
                   (in.predicated ? (1u << 28) : 0);
  }
  tokens.push_back(kEndToken);
  return true;
}

}  // namespace qorin::shader
