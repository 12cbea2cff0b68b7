#pragma once
// The typed model of Direct3D 9 shader bytecode (vs/ps 2.0, 2.x, 3.0).
//
// One model serves every use: the codec reads tokens into it and writes it
// back, the disassembler prints it, the assembler builds it from text and the
// GLSL translator walks it. Values are the bytecode's own numbers (register
// types, opcodes, modifiers, usages) so nothing is lost between the forms.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qorin::shader {

enum class RegisterType : uint8_t {
  Temp = 0,
  Input = 1,
  Const = 2,
  Addr = 3,  // a0 in vertex shaders, t# (texture coordinate) in pixel shaders
  RastOut = 4,
  AttrOut = 5,
  Output = 6,  // oT# before vs_3_0, o# in vs_3_0
  ConstInt = 7,
  ColorOut = 8,
  DepthOut = 9,
  Sampler = 10,
  ConstBool = 14,
  Loop = 15,
  Misc = 17,
  Label = 18,
  Predicate = 19,
};

// Register numbers of the RastOut and Misc types.
constexpr uint32_t kRastPosition = 0;
constexpr uint32_t kRastFog = 1;
constexpr uint32_t kRastPointSize = 2;
constexpr uint32_t kMiscPosition = 0;
constexpr uint32_t kMiscFace = 1;

enum class Opcode : uint16_t {
  Nop = 0, Mov = 1, Add = 2, Sub = 3, Mad = 4, Mul = 5, Rcp = 6, Rsq = 7, Dp3 = 8, Dp4 = 9,
  Min = 10, Max = 11, Slt = 12, Sge = 13, Exp = 14, Log = 15, Lit = 16, Dst = 17, Lrp = 18, Frc = 19,
  M4x4 = 20, M4x3 = 21, M3x4 = 22, M3x3 = 23, M3x2 = 24,
  Call = 25, CallNz = 26, Loop = 27, Ret = 28, EndLoop = 29, Label = 30, Dcl = 31,
  Pow = 32, Crs = 33, Sgn = 34, Abs = 35, Nrm = 36, SinCos = 37, Rep = 38, EndRep = 39,
  If = 40, IfC = 41, Else = 42, EndIf = 43, Break = 44, BreakC = 45, MovA = 46, DefB = 47, DefI = 48,
  TexKill = 65, Tex = 66, ExpP = 78, LogP = 79, Def = 81, Cmp = 88, Dp2Add = 90, Dsx = 91, Dsy = 92,
  TexLdd = 93, SetP = 94, TexLdl = 95, BreakP = 96,
  Comment = 0xFFFE, End = 0xFFFF,
};

enum class SourceModifier : uint8_t {
  None = 0, Negate = 1, Bias = 2, BiasNegate = 3, Sign = 4, SignNegate = 5, Complement = 6,
  X2 = 7, X2Negate = 8, DivideZ = 9, DivideW = 10, Abs = 11, AbsNegate = 12, Not = 13,
};

// Result modifier bits of a destination.
constexpr uint8_t kResultSaturate = 1;
constexpr uint8_t kResultPartialPrecision = 2;
constexpr uint8_t kResultCentroid = 4;

// Comparison codes in the control bits of if_comp, break_comp and setp_comp.
enum class Comparison : uint8_t { Gt = 1, Eq = 2, Ge = 3, Lt = 4, Ne = 5, Le = 6 };

// Control bits of texld.
constexpr uint8_t kTexLdProject = 1;
constexpr uint8_t kTexLdBias = 2;

// Sampler texture types in a sampler dcl.
enum class SamplerTextureType : uint8_t { Unknown = 0, Texture1D = 1, Texture2D = 2, Cube = 3, Volume = 4 };

constexpr uint8_t kSwizzleIdentity = 0xE4;  // .xyzw
constexpr uint8_t kWriteMaskAll = 0xF;

// The component a swizzle selects for destination component c (0..3).
inline int swizzleComponent(uint8_t swizzle, int c) { return (swizzle >> (2 * c)) & 3; }

// An a0 or aL register that indexes a relatively addressed operand.
struct RelativeAddress {
  RegisterType type = RegisterType::Addr;
  uint32_t index = 0;
  uint8_t swizzle = 0;  // a0.x is swizzle 0 (x in every slot)
  bool operator==(const RelativeAddress&) const = default;
};

struct SourceOperand {
  RegisterType type = RegisterType::Temp;
  uint32_t index = 0;
  uint8_t swizzle = kSwizzleIdentity;
  SourceModifier modifier = SourceModifier::None;
  bool relative = false;
  RelativeAddress address;
  bool operator==(const SourceOperand&) const = default;
};

struct DestOperand {
  RegisterType type = RegisterType::Temp;
  uint32_t index = 0;
  uint8_t writeMask = kWriteMaskAll;
  uint8_t resultModifiers = 0;
  bool relative = false;
  RelativeAddress address;
  bool operator==(const DestOperand&) const = default;
};

struct Instruction {
  Opcode opcode = Opcode::Nop;
  uint8_t control = 0;  // opcode-specific bits 16..23 of the instruction token
  bool predicated = false;
  SourceOperand predicate;  // p0 with its swizzle and optional '!'
  bool hasDest = false;
  DestOperand dest;
  std::vector<SourceOperand> sources;
  // dcl: usage, usage index and the sampler texture type.
  uint8_t usage = 0;
  uint8_t usageIndex = 0;
  SamplerTextureType samplerType = SamplerTextureType::Unknown;
  // def (float bits), defi (signed integers), defb (value in [0]).
  std::array<uint32_t, 4> values{};
  // Comment blocks (CTAB and others) are kept word for word.
  std::vector<uint32_t> comment;
  bool operator==(const Instruction&) const = default;
};

struct ShaderProgram {
  bool pixel = false;  // false: vertex shader
  uint8_t major = 0;
  uint8_t minor = 0;
  std::vector<Instruction> instructions;
  bool operator==(const ShaderProgram&) const = default;
};

// What an opcode takes, for the versions this model reads.
struct OpcodeInfo {
  Opcode opcode;
  const char* name;
  uint8_t destCount;
  uint8_t sourceCount;  // before sincos' version rule (see sourceCountFor)
};

// The table entry for a known opcode, or null.
const OpcodeInfo* findOpcode(Opcode opcode);
const OpcodeInfo* findOpcodeByName(const std::string& name);
// Sources an instruction takes in a shader of that version.
int sourceCountFor(const OpcodeInfo& info, const ShaderProgram& program);

// The mnemonic as the assembly syntax spells it (texldp, if_gt, setp_lt...).
std::string mnemonic(const Instruction& instruction, const ShaderProgram& program);

// Name of a register as written in the assembly text (r3, c10, oPos, t2...).
std::string registerName(RegisterType type, uint32_t index, const ShaderProgram& program);

// The dcl usage names (position, texcoord, color...) by usage number; null
// when out of range.
const char* usageName(uint8_t usage);

}  // namespace qorin::shader
