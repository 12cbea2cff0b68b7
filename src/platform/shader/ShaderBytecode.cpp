/*
 * Holds the opcode, usage and comparison tables of the bytecode model, and the helpers that turn
 * the model's raw numbers into assembly spellings. Each known opcode has one table entry with its
 * assembly name and operand counts. Lookups by number or by name walk that table in order.
 * mnemonic adds a comparison or texld suffix taken from the control bits, and registerName picks a
 * register prefix by shader kind and version.
 */
#include "platform/shader/ShaderBytecode.h"

#include <cstdio>

namespace qorin::shader {

namespace {

// Every opcode of vs/ps 2.0 to 3.0. dcl, def, defi and defb carry their own
// operand layout; their counts here are the destination only.
constexpr OpcodeInfo kOpcodes[] = {
    {Opcode::Nop, "nop", 0, 0},       {Opcode::Mov, "mov", 1, 1},         {Opcode::Add, "add", 1, 2},
    {Opcode::Sub, "sub", 1, 2},       {Opcode::Mad, "mad", 1, 3},         {Opcode::Mul, "mul", 1, 2},
    {Opcode::Rcp, "rcp", 1, 1},       {Opcode::Rsq, "rsq", 1, 1},         {Opcode::Dp3, "dp3", 1, 2},
    {Opcode::Dp4, "dp4", 1, 2},       {Opcode::Min, "min", 1, 2},         {Opcode::Max, "max", 1, 2},
    {Opcode::Slt, "slt", 1, 2},       {Opcode::Sge, "sge", 1, 2},         {Opcode::Exp, "exp", 1, 1},
    {Opcode::Log, "log", 1, 1},       {Opcode::Lit, "lit", 1, 1},         {Opcode::Dst, "dst", 1, 2},
    {Opcode::Lrp, "lrp", 1, 3},       {Opcode::Frc, "frc", 1, 1},         {Opcode::M4x4, "m4x4", 1, 2},
    {Opcode::M4x3, "m4x3", 1, 2},     {Opcode::M3x4, "m3x4", 1, 2},       {Opcode::M3x3, "m3x3", 1, 2},
    {Opcode::M3x2, "m3x2", 1, 2},     {Opcode::Call, "call", 0, 1},       {Opcode::CallNz, "callnz", 0, 2},
    {Opcode::Loop, "loop", 0, 2},     {Opcode::Ret, "ret", 0, 0},         {Opcode::EndLoop, "endloop", 0, 0},
    {Opcode::Label, "label", 0, 1},   {Opcode::Dcl, "dcl", 1, 0},         {Opcode::Pow, "pow", 1, 2},
    {Opcode::Crs, "crs", 1, 2},       {Opcode::Sgn, "sgn", 1, 3},         {Opcode::Abs, "abs", 1, 1},
    {Opcode::Nrm, "nrm", 1, 1},       {Opcode::SinCos, "sincos", 1, 3},   {Opcode::Rep, "rep", 0, 1},
    {Opcode::EndRep, "endrep", 0, 0}, {Opcode::If, "if", 0, 1},           {Opcode::IfC, "if", 0, 2},
    {Opcode::Else, "else", 0, 0},     {Opcode::EndIf, "endif", 0, 0},     {Opcode::Break, "break", 0, 0},
    {Opcode::BreakC, "break", 0, 2},  {Opcode::MovA, "mova", 1, 1},       {Opcode::DefB, "defb", 1, 0},
    {Opcode::DefI, "defi", 1, 0},     {Opcode::TexKill, "texkill", 1, 0}, {Opcode::Tex, "texld", 1, 2},
    {Opcode::ExpP, "expp", 1, 1},     {Opcode::LogP, "logp", 1, 1},       {Opcode::Def, "def", 1, 0},
    {Opcode::Cmp, "cmp", 1, 3},       {Opcode::Dp2Add, "dp2add", 1, 3},   {Opcode::Dsx, "dsx", 1, 1},
    {Opcode::Dsy, "dsy", 1, 1},       {Opcode::TexLdd, "texldd", 1, 4},   {Opcode::SetP, "setp", 1, 2},
    {Opcode::TexLdl, "texldl", 1, 2}, {Opcode::BreakP, "breakp", 0, 1},
};

// Indexed by the dcl usage number, so the order must follow the bytecode's usage values: 0 is
// position, 5 texcoord, 10 color and 13 sample.
const char* const kUsageNames[] = {"position", "blendweight", "blendindices", "normal",   "psize",
                                   "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                                   "color",    "fog",         "depth",        "sample"};

// Indexed by control value, with an empty entry 0, so the Comparison values 1..6 index it
// directly; for example, Lt (4) gives "_lt".
const char* const kComparisonNames[] = {"", "_gt", "_eq", "_ge", "_lt", "_ne", "_le"};

}  // namespace

// Linear search that returns null for numbers outside vs/ps 2.0 to 3.0. Comment and End have no
// entry, and decodeShader handles both before it calls this.
const OpcodeInfo* findOpcode(Opcode opcode) {
  for (const OpcodeInfo& info : kOpcodes)
    if (info.opcode == opcode) return &info;
  return nullptr;
}

// Returns the first entry with that name, so "if" and "break" find If and Break, never IfC or
// BreakC, which share those names.
const OpcodeInfo* findOpcodeByName(const std::string& name) {
  for (const OpcodeInfo& info : kOpcodes)
    if (name == info.name) return &info;
  return nullptr;
}

int sourceCountFor(const OpcodeInfo& info, const ShaderProgram& program) {
  // sincos takes two extra constant registers before version 3.0.
  if (info.opcode == Opcode::SinCos && program.major >= 3) return 1;
  return info.sourceCount;
}

const char* usageName(uint8_t usage) {
  // decodeShader rejects a dcl whose usage gives null here, and dclText prints "?" for one.
  return usage < std::size(kUsageNames) ? kUsageNames[usage] : nullptr;
}

std::string mnemonic(const Instruction& in, const ShaderProgram& program) {
  const OpcodeInfo* info = findOpcode(in.opcode);
  // Opcodes without a table entry still get a printable name, so error messages can name them; for
  // example, opcode 70 becomes "op70".
  std::string name = info ? info->name : "op" + std::to_string(static_cast<unsigned>(in.opcode));
  switch (in.opcode) {
    case Opcode::IfC:
    case Opcode::BreakC:
    case Opcode::SetP:
      // decodeShader calls this before it checks the control bits, so an out-of-range control must
      // not index the table; it just leaves the bare name.
      if (in.control >= 1 && in.control <= 6) name += kComparisonNames[in.control];
      break;
    case Opcode::Tex:
      if (in.control == kTexLdProject) name = "texldp";
      else if (in.control == kTexLdBias) name = "texldb";
      break;
    default:
      break;
  }
  return name;
}

std::string registerName(RegisterType type, uint32_t index, const ShaderProgram& program) {
  auto numbered = [&](const char* prefix) { return prefix + std::to_string(index); };
  switch (type) {
    case RegisterType::Temp: return numbered("r");
    case RegisterType::Input: return numbered("v");
    case RegisterType::Const: return numbered("c");
    case RegisterType::Addr: return program.pixel ? numbered("t") : numbered("a");
    case RegisterType::RastOut:
      if (index == kRastPosition) return "oPos";
      if (index == kRastFog) return "oFog";
      if (index == kRastPointSize) return "oPts";
      // RastOut and Misc indexes without a fixed name fall back to a numbered prefix, so printing
      // never fails; for example, RastOut 5 prints as oRast5.
      return numbered("oRast");
    case RegisterType::AttrOut: return numbered("oD");
    // Index 2 prints as o2 in vs_3_0 and as oT2 in vs_2_0.
    case RegisterType::Output: return program.major >= 3 ? numbered("o") : numbered("oT");
    case RegisterType::ConstInt: return numbered("i");
    case RegisterType::ColorOut: return numbered("oC");
    case RegisterType::DepthOut: return "oDepth";
    case RegisterType::Sampler: return numbered("s");
    case RegisterType::ConstBool: return numbered("b");
    case RegisterType::Loop: return "aL";
    case RegisterType::Misc:
      if (index == kMiscPosition) return "vPos";
      if (index == kMiscFace) return "vFace";
      return numbered("vMisc");
    case RegisterType::Label: return numbered("l");
    case RegisterType::Predicate: return numbered("p");
  }
  // Reached only for a type byte outside the enum; decoded programs never carry one, because
  // knownRegisterType rejects such a type.
  return numbered("?");
}

}  // namespace qorin::shader
