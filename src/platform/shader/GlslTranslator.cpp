/*
 * Turns one decoded Direct3D 9 shader program, vertex or pixel, into the GLSL pieces of a
 * TranslatedShader, with separate register sets for major version 3 and for earlier versions.
 * Translator::run makes two passes: collect records def, defi and defb constants, dcl declarations
 * and labels; emit then appends GLSL lines for each instruction to the current segment (the main
 * code, or a qsub function after each label) while a stack of open blocks checks nesting and sets
 * indentation. build assembles the declarations (uniform blocks, attributes, fragment outputs),
 * the body (helpers, constants, register globals, qmain and the subroutines), a prologue that
 * gives registers their start values and an epilogue that copies results to gl_Position, varyings,
 * colour outputs and depth. Any problem throws a TranslateError, which run turns into an error
 * string and a null result.
 */
#include "platform/shader/GlslTranslator.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/shader/ShaderCodec.h"
#include "platform/shader/ShaderDisassembler.h"
#include "platform/shader/TranslatedShaderDetail.h"
#include "platform/shader/UnwrittenVaryings.h"

namespace qorin::shader {

namespace {

// Indexed by a swizzle component or a write-mask bit: bit c of a mask names component kLetters[c].
const char kLetters[] = "xyzw";

// Direct3D's results where GLSL leaves a value undefined or differs: the
// reciprocals of zero give the largest float, logarithms and powers take the
// absolute value of their input.
const char kHelpers[] = R"(const float qFltMax = 3.402823466e38;
float qrcp(float x) { return x == 0.0 ? qFltMax : 1.0 / x; }
float qrsq(float x) { float a = abs(x); return a == 0.0 ? qFltMax : inversesqrt(a); }
float qlog(float x) { float a = abs(x); return a == 0.0 ? -qFltMax : log2(a); }
float qpow(float x, float y) {
  float a = abs(x);
  if (y == 0.0) return 1.0;
  if (a == 0.0) return y > 0.0 ? 0.0 : qFltMax;
  return exp2(y * log2(a));
}
vec4 qlit(vec4 s) {
  float power = clamp(s.w, -127.9961, 127.9961);
  vec4 d = vec4(1.0, 0.0, 0.0, 1.0);
  if (s.x > 0.0) {
    d.y = s.x;
    if (s.y > 0.0) d.z = qpow(s.y, power);
  }
  return d;
}
vec4 qnrm(vec4 v) { return v * qrsq(dot(v.xyz, v.xyz)); }
int qidx(int i, int n) { return clamp(i, 0, n - 1); }
)";

// Thrown inside the translator with the problem; translateProgram adds the
// instruction's name.
struct TranslateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Marked noreturn, so a switch default or a failed check that calls it needs no return value after
// it; only Translator::run catches the exception.
[[noreturn]] void fail(const std::string& text) { throw TranslateError(text); }

// Makes a GLSL float literal from a def's raw bits. Finite values print with nine significant
// digits, enough for the float to read back exactly; infinities and NaNs have no GLSL literal, so
// their exact bits are rebuilt with uintBitsToFloat.
std::string floatLiteral(uint32_t bits) {
  float value;
  // memcpy moves the bit pattern into a float without breaking aliasing rules.
  std::memcpy(&value, &bits, 4);
  char text[48];
  if (!std::isfinite(value)) std::snprintf(text, sizeof text, "uintBitsToFloat(0x%08Xu)", bits);
  else std::snprintf(text, sizeof text, "%.9g", value);
  std::string s = text;
  // Example: the bits of 1.0f print as "1", which GLSL would read as an int, so ".0" makes it
  // "1.0"; "1e+10" already has an 'e' and stays as is. The uintBitsToFloat text is skipped because
  // it is not finite.
  if (std::isfinite(value) && s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

// Control values 1 to 6 map to infix operators, for example 3 to " >= "; 0 and anything above 6
// give null, which the callers report as an unknown comparison.
const char* comparisonOperator(uint8_t control) {
  static const char* const ops[] = {"", " > ", " == ", " >= ", " < ", " != ", " <= "};
  return control >= 1 && control <= 6 ? ops[control] : nullptr;
}

// The same control numbering as comparisonOperator, but as component-wise GLSL functions that
// yield a bvec4, for setp.
const char* comparisonFunction(uint8_t control) {
  static const char* const fns[] = {"", "greaterThan", "equal", "greaterThanEqual", "lessThan", "notEqual",
                                    "lessThanEqual"};
  return control >= 1 && control <= 6 ? fns[control] : nullptr;
}

// The kinds of open block kept on blocks_: else, endif, endrep, endloop and break check the top or
// any entry, and the stack depth sets the indentation of each line.
enum class Block { If, Else, Loop, Rep };

// Holds all state of one translation; run's passes fill its members, so each program needs its own
// Translator.
class Translator {
 public:
  // The program is held by reference and must outlive the Translator; translateDecodedProgram
  // keeps both within one expression.
  explicit Translator(const ShaderProgram& program) : p_(program) {
    vertex_ = !program.pixel;
    sm3_ = program.major >= 3;
    prefix_ = vertex_ ? "v" : "p";
    // floatCount_ bounds def and c# indices, sizes the float uniform array and sets the range that
    // qcr accepts.
    floatCount_ = vertex_ ? 256 : 224;
  }

  std::shared_ptr<const TranslatedShader> run(std::string& error) {
    // Declared outside the try so the handler can name the instruction that failed.
    size_t number = 0;
    try {
      for (number = 0; number < p_.instructions.size(); ++number) collect(p_.instructions[number]);
      // When a pass ends, number equals the instruction count, so an error from finishSegment or
      // the label check below carries no instruction prefix.
      number = p_.instructions.size();
      for (number = 0; number < p_.instructions.size(); ++number) emit(p_.instructions[number], number);
      number = p_.instructions.size();
      // Closes the last segment: the main code when the program has no label, otherwise the last
      // subroutine.
      finishSegment();
      // Checked only after all code is seen, because a call may come before its label.
      for (uint32_t label : calledLabels_)
        if (!definedLabels_.count(label)) fail("subroutine l" + std::to_string(label) + " is called but never defined");
    } catch (const TranslateError& e) {
      // Only errors inside a pass name the instruction index and mnemonic, for example
      // "instruction 7 (mov): ...".
      if (number < p_.instructions.size())
        error = "instruction " + std::to_string(number) + " (" + mnemonic(p_.instructions[number], p_) + "): " + e.what();
      else
        error = e.what();
      return nullptr;
    }
    return build();
  }

 private:
  // ---- pass 1: declarations and definitions ----
  void collect(const Instruction& in) {
    // collect sees every instruction before any code is emitted, so a def placed after the first
    // read of its register still turns that read into the qc constant.
    switch (in.opcode) {
      case Opcode::Dcl: collectDcl(in); break;
      case Opcode::Def: {
        if (in.dest.type != RegisterType::Const || in.dest.index >= floatCount_) fail("def outside the float constants");
        std::string v;
        for (int i = 0; i < 4; ++i) v += (i ? ", " : "") + floatLiteral(in.values[i]);
        // A second def of the same register replaces the first in the map.
        floatDefs_[in.dest.index] = "vec4(" + v + ")";
        break;
      }
      case Opcode::DefI: {
        if (in.dest.type != RegisterType::ConstInt || in.dest.index >= 16) fail("defi outside the integer constants");
        std::string v;
        // The raw 32-bit values are read as signed integers.
        for (int i = 0; i < 4; ++i) v += (i ? ", " : "") + std::to_string(static_cast<int32_t>(in.values[i]));
        intDefs_[in.dest.index] = "ivec4(" + v + ")";
        break;
      }
      case Opcode::DefB:
        if (in.dest.type != RegisterType::ConstBool || in.dest.index >= 16) fail("defb outside the boolean constants");
        // Only the first value counts: any nonzero value is true.
        boolDefs_[in.dest.index] = in.values[0] != 0;
        break;
      case Opcode::Label:
        if (in.sources.empty() || in.sources[0].type != RegisterType::Label) fail("label needs an l# register");
        // insert returns false in .second when the label number is already there.
        if (!definedLabels_.insert(in.sources[0].index).second) fail("label defined twice");
        break;
      default: break;
    }
  }

  // Records what each dcl declares: sampler kinds, vertex attributes, pixel shader inputs, vs_3_0
  // outputs and the use of vPos or vFace; the allowed register ranges depend on stage and version.
  void collectDcl(const Instruction& in) {
    const DestOperand& d = in.dest;
    // The centroid flag is kept with the pixel input slot it belongs to.
    bool centroid = (d.resultModifiers & kResultCentroid) != 0;
    switch (d.type) {
      case RegisterType::Sampler: {
        SamplerKind kind;
        switch (in.samplerType) {
          case SamplerTextureType::Texture1D:
          // 1D textures are sampled as 2D.
          case SamplerTextureType::Texture2D: kind = SamplerKind::Texture2D; break;
          case SamplerTextureType::Cube: kind = SamplerKind::Cube; break;
          case SamplerTextureType::Volume: kind = SamplerKind::Volume; break;
          // fail does not return, so kind is always set after this switch.
          default: fail("sampler s" + std::to_string(d.index) + " has no texture type");
        }
        // Vertex shaders accept samplers 0 to 3 and pixel shaders 0 to 15; vertex samplers later
        // map to units 16 and up.
        if (d.index >= (vertex_ ? 4u : 16u)) fail("sampler number out of range");
        samplers_[d.index] = kind;
        break;
      }
      case RegisterType::Input:
        if (vertex_) {
          if (d.index >= 16) fail("input register out of range");
          // One attribute per register: a second dcl would declare it twice in the GLSL.
          for (const AttributeBinding& a : attributes_)
            if (a.location == static_cast<int>(d.index)) fail("input register v" + std::to_string(d.index) + " is declared twice");
          // The GL attribute location is the register number: v3 binds to location 3 and is read
          // as qa3.
          attributes_.push_back({in.usage, in.usageIndex, static_cast<int>(d.index)});
        } else if (sm3_) {
          if (d.index >= 10) fail("input register out of range");
          // For a pixel input the register expression goes in the slot's second string and the
          // first stays empty; vertex outputs below fill the first string instead.
          psInputs_.push_back({in.usage, in.usageIndex, "", "v[" + std::to_string(d.index) + "]", d.writeMask, centroid});
        } else {
          if (d.index >= 2) fail("colour input out of range");
          // Before ps_3_0 the v registers are colours: v0 becomes COLOR with usage index 0, v1
          // COLOR with usage index 1.
          psInputs_.push_back({kUsageColor, static_cast<uint8_t>(d.index), "", "v[" + std::to_string(d.index) + "]",
                               d.writeMask, centroid});
        }
        break;
      // The Addr type is a0 in vertex shaders, where its dcl needs nothing and is ignored, and the
      // t# texture coordinates in pixel shaders before 3.0.
      case RegisterType::Addr:
        if (!vertex_) {
          // ps_3_0 reads its texture coordinates through v registers.
          if (sm3_) fail("ps_3_0 has no texture coordinate registers");
          if (d.index >= 8) fail("texture coordinate out of range");
          // Register t# i becomes a TEXCOORD input with usage index i.
          psInputs_.push_back({kUsageTexCoord, static_cast<uint8_t>(d.index), "",
                               "t[" + std::to_string(d.index) + "]", d.writeMask, centroid});
        }
        break;
      case RegisterType::Output:
        // Only vs_3_0 declares o# registers, numbered 0 to 11.
        if (!vertex_ || !sm3_ || d.index >= 12) fail("output declaration out of range");
        vsOutputs_.push_back({in.usage, in.usageIndex, "o[" + std::to_string(d.index) + "]", "", d.writeMask, false});
        // Kept parallel to vsOutputs_, so build can look up the register of each slot by the same
        // index.
        vsOutputRegisters_.push_back(d.index);
        break;
      case RegisterType::Misc:
        // These flags are also set when vPos or vFace is read without a dcl (see readRegister).
        if (d.index == kMiscPosition) usesVPos_ = true;
        else if (d.index == kMiscFace) usesVFace_ = true;
        else fail("unknown misc register");
        break;
      default: fail("declaration of an unexpected register type");
    }
  }

  // ---- pass 2: code ----
  void line(const std::string& text) {
    // Indents two spaces for the function body plus two for each open block: a line inside one if
    // gets four spaces. It writes through segment_.
    std::string& out = *segment_;
    out.append(2 * (blocks_.size() + 1), ' ');
    out += text;
    out += '\n';
  }

  void finishSegment() {
    // A block cannot span a label, because the code after the label becomes a function of its own.
    if (!blocks_.empty()) fail("an if, loop or rep block is not closed");
    // An empty name means the code before the first label, which becomes qmain's body.
    if (segmentName_.empty()) {
      mainCode_ = current_;
    } else {
      subroutines_ += "void " + segmentName_ + "() {\n" + current_ + "}\n";
    }
    // Cleared so the next label's code starts empty.
    current_.clear();
  }

  void emit(const Instruction& in, size_t number) {
    switch (in.opcode) {
      // Declarations and constants were handled in collect and produce no code here.
      case Opcode::Comment: case Opcode::Dcl: case Opcode::Def: case Opcode::DefI: case Opcode::DefB:
      case Opcode::Nop:
        return;
      case Opcode::Label: {
        // A label closes the previous segment; the code up to the next label or the end becomes
        // the body of qsubN, with N the label number.
        finishSegment();
        segmentName_ = "qsub" + std::to_string(in.sources[0].index);
        return;
      }
      default: break;
    }
    // The only predicate accepted is p0, plain or negated.
    if (in.predicated && (in.predicate.type != RegisterType::Predicate ||
                          (in.predicate.modifier != SourceModifier::None && in.predicate.modifier != SourceModifier::Not)))
      fail("the predicate must be p0 or !p0");
    switch (in.opcode) {
      case Opcode::If: {
        const SourceOperand& s = in.sources[0];
        // A boolean set by defb becomes the literal true or false; any other b# reads the uniform
        // block.
        if (s.type == RegisterType::ConstBool) line("if (" + boolValue(s) + ") {");
        else if (s.type == RegisterType::Predicate) line("if (" + predicateComponent(s, 0) + ") {");
        else fail("if needs a boolean constant or the predicate");
        blocks_.push_back(Block::If);
        return;
      }
      case Opcode::IfC:
        line("if (" + comparison(in) + ") {");
        blocks_.push_back(Block::If);
        return;
      case Opcode::Else:
        if (blocks_.empty() || blocks_.back() != Block::If) fail("else without if");
        blocks_.pop_back();
        line("} else {");
        blocks_.push_back(Block::Else);
        return;
      case Opcode::EndIf:
        if (blocks_.empty() || (blocks_.back() != Block::If && blocks_.back() != Block::Else)) fail("endif without if");
        blocks_.pop_back();
        line("}");
        return;
      case Opcode::Rep: {
        // The count is i#.x clamped to 0..255. The counter is named after the instruction number
        // so nested reps cannot clash: a rep at instruction 12 uses qr12.
        std::string count = intValue(in.sources[0]) + ".x";
        std::string n = std::to_string(number);
        line("for (int qr" + n + " = 0; qr" + n + " < clamp(" + count + ", 0, 255); ++qr" + n + ") {");
        blocks_.push_back(Block::Rep);
        return;
      }
      case Opcode::EndRep:
        if (blocks_.empty() || blocks_.back() != Block::Rep) fail("endrep without rep");
        blocks_.pop_back();
        line("}");
        return;
      case Opcode::Loop: {
        // The integer register gives the count in x, the start in y and the step in z. Example: i
        // = (3, 10, 2) runs three times with aL at 10, 12 and 14.
        if (in.sources[0].type != RegisterType::Loop) fail("loop needs aL as its first operand");
        std::string i = intValue(in.sources[1]);
        std::string n = std::to_string(number);
        // aL belongs to the innermost loop; the outer loop's value comes back
        // when the inner one ends.
        line("{");
        line("  int qs" + n + " = aL;");
        line("  aL = " + i + ".y;");
        line("  for (int ql" + n + " = 0; ql" + n + " < clamp(" + i + ".x, 0, 255); ++ql" + n + ", aL += " + i + ".z) {");
        // The save name is pushed so the matching endloop restores the right variable.
        loopSaves_.push_back("qs" + n);
        blocks_.push_back(Block::Loop);
        return;
      }
      case Opcode::EndLoop:
        if (blocks_.empty() || blocks_.back() != Block::Loop) fail("endloop without loop");
        blocks_.pop_back();
        // The two extra spaces line this brace up with the for emitted inside the outer brace,
        // since the pop already reduced the indentation.
        line("  }");
        line("  aL = " + loopSaves_.back() + ";");
        line("}");
        loopSaves_.pop_back();
        return;
      case Opcode::Break:
        // break may sit inside ifs as long as some enclosing block is a loop or rep.
        requireLoop();
        // A predicated break tests only the first swizzled component of p0.
        line(in.predicated ? "if (" + predicateComponent(in.predicate, 0) + ") break;" : "break;");
        return;
      case Opcode::BreakC:
        requireLoop();
        line("if (" + comparison(in) + ") break;");
        return;
      case Opcode::BreakP:
        requireLoop();
        if (in.sources[0].type != RegisterType::Predicate) fail("breakp needs the predicate");
        line("if (" + predicateComponent(in.sources[0], 0) + ") break;");
        return;
      case Opcode::Call:
        // A call becomes a call of the qsub function for its label and records the label for the
        // check at the end of run.
        line(callOf(in.sources[0]) + ";");
        return;
      case Opcode::CallNz: {
        const SourceOperand& s = in.sources[1];
        std::string condition;
        if (s.type == RegisterType::ConstBool) condition = boolValue(s);
        else if (s.type == RegisterType::Predicate) condition = predicateComponent(s, 0);
        else fail("callnz needs a boolean constant or the predicate");
        // callnz tests its second operand, a boolean constant or a predicate component, before
        // calling.
        line("if (" + condition + ") " + callOf(in.sources[0]) + ";");
        return;
      }
      case Opcode::Ret:
        // ret leaves qmain or the subroutine whose segment it is in.
        line("return;");
        return;
      // texkill reads its destination register instead of writing it and discards when any masked
      // component is negative. Example: mask xyz on r0 gives "r0.x < 0.0 || r0.y < 0.0 || r0.z <
      // 0.0".
      case Opcode::TexKill: {
        std::string reg = readRegister(in.dest.type, in.dest.index, in.dest.relative, in.dest.address);
        std::string test;
        for (int c = 0; c < 4; ++c)
          if (in.dest.writeMask & (1 << c)) test += std::string(test.empty() ? "" : " || ") + reg + "." + kLetters[c] + " < 0.0";
        line(in.predicated ? "if (" + predicateComponent(in.predicate, 0) + " && (" + test + ")) discard;"
                           : "if (" + test + ") discard;");
        return;
      }
      default: break;
    }
    // Every other opcode is an arithmetic or texture instruction with a destination.
    arithmetic(in);
  }

  // Searches the whole block stack, not just the top, so a break inside an if within a loop is
  // accepted.
  void requireLoop() {
    for (Block b : blocks_)
      if (b == Block::Loop || b == Block::Rep) return;
    fail("break outside a loop");
  }

  // The label is recorded so run can report a call to a label that no code defines.
  std::string callOf(const SourceOperand& label) {
    if (label.type != RegisterType::Label) fail("call needs an l# register");
    calledLabels_.insert(label.index);
    return "qsub" + std::to_string(label.index) + "()";
  }

  // Both sides are read with width 1, so ifc and breakc compare the replicated swizzle component,
  // or w when there is no swizzle.
  std::string comparison(const Instruction& in) {
    const char* op = comparisonOperator(in.control);
    if (!op) fail("unknown comparison");
    return operand(in.sources[0], 1) + op + operand(in.sources[1], 1);
  }

  // Constants from defb fold to literals; any other b# reads the x of the uniform array and makes
  // build declare that block.
  std::string boolValue(const SourceOperand& s) {
    if (s.type != RegisterType::ConstBool || s.index >= 16) fail("expected a boolean constant b0 to b15");
    auto def = boolDefs_.find(s.index);
    if (def != boolDefs_.end()) return def->second ? "true" : "false";
    usesBools_ = true;
    return "(" + prefix_ + "b[" + std::to_string(s.index) + "].x != 0)";
  }

  // Gives an ivec4 expression: the qi constant for a register set by defi, otherwise the uniform
  // array, which build then declares.
  std::string intValue(const SourceOperand& s) {
    if (s.type != RegisterType::ConstInt || s.index >= 16) fail("expected an integer constant i0 to i15");
    if (intDefs_.count(s.index)) return "qi" + std::to_string(s.index);
    usesInts_ = true;
    return prefix_ + "i[" + std::to_string(s.index) + "]";
  }

  // One component of the predicate for component c of the destination, with '!'.
  std::string predicateComponent(const SourceOperand& s, int c) {
    if (s.type != RegisterType::Predicate || s.index != 0) fail("expected the predicate p0");
    std::string text = std::string("p0.") + kLetters[swizzleComponent(s.swizzle, c)];
    return s.modifier == SourceModifier::Not ? "!" + text : text;
  }

  // The a0 component comes from the low two bits of the address swizzle; pixel shaders have no a0,
  // so only aL is accepted there. Example: a0.x with offset 5 gives "a0.x + 5".
  std::string relativeIndex(const RelativeAddress& address, uint32_t offset) {
    std::string base;
    if (address.type == RegisterType::Addr && vertex_) base = std::string("a0.") + kLetters[address.swizzle & 3];
    else if (address.type == RegisterType::Loop) base = "aL";
    else fail("relative addressing needs a0 or aL");
    return offset ? base + " + " + std::to_string(offset) : base;
  }

  // The whole vec4 of a register as read.
  std::string readRegister(RegisterType type, uint32_t index, bool relative, const RelativeAddress& address) {
    std::string n = std::to_string(index);
    switch (type) {
      case RegisterType::Temp:
        if (relative) fail("temporary registers cannot be addressed relatively");
        if (index >= 32) fail("temporary register out of range");
        // maxTemp_ sets how many r globals build declares, r0 up to the highest used.
        maxTemp_ = std::max<int>(maxTemp_, index);
        return "r" + n;
      case RegisterType::Input: {
        int count = vertex_ ? 16 : sm3_ ? 10 : 2;
        // Relative input reads go through qidx, which clamps the index into 0 to count - 1.
        if (relative) return "v[qidx(" + relativeIndex(address, index) + ", " + std::to_string(count) + ")]";
        if (index >= static_cast<uint32_t>(count)) fail("input register out of range");
        return "v[" + n + "]";
      }
      case RegisterType::Const:
        if (relative) {
          // Relative constant reads go through qcr, which returns the def value for defined
          // registers and zero outside the range.
          usesRelativeConst_ = true;
          usesFloats_ = true;
          return "qcr(" + relativeIndex(address, index) + ")";
        }
        if (index >= floatCount_) fail("constant register out of range");
        // A register set by def reads as the qc constant, not the uniform.
        if (floatDefs_.count(index)) return "qc" + n;
        usesFloats_ = true;
        return prefix_ + "c[" + n + "]";
      case RegisterType::Addr:
        if (vertex_) fail("a0 can only be read as an address");
        if (sm3_) fail("ps_3_0 has no texture coordinate registers");
        if (index >= 8) fail("texture coordinate out of range");
        return "t[" + n + "]";
      // Integer and boolean constants read as float vectors; a boolean gives 1.0 or 0.0 in every
      // component.
      case RegisterType::ConstInt: return "vec4(" + intValue(plainSource(type, index)) + ")";
      case RegisterType::ConstBool: return "vec4(" + boolValue(plainSource(type, index)) + " ? 1.0 : 0.0)";
      case RegisterType::Loop: return "vec4(float(aL))";
      case RegisterType::Predicate: return "vec4(p0)";
      case RegisterType::Misc:
        if (vertex_) fail("vPos and vFace belong to pixel shaders");
        // The comma expression sets the flag and then returns the name.
        if (index == kMiscPosition) return usesVPos_ = true, "qvpos";
        if (index == kMiscFace) return usesVFace_ = true, "qvface";
        fail("unknown misc register");
      case RegisterType::Output:
        // vs_3_0 shaders may read back an o# register they wrote.
        if (vertex_ && sm3_ && !relative && index < 12) return "o[" + n + "]";
        [[fallthrough]];
      default: fail("register " + registerName(type, index, p_) + " cannot be read");
    }
  }

  // A source read as `width` components: 4 (vec4), 3 or 2 (the first ones of
  // the swizzle) or 1 (a scalar: the replicated component, w without one).
  std::string operand(const SourceOperand& s, int width, uint32_t extraIndex = 0) {
    // extraIndex steps the register number for matrix rows: c4 with row 2 reads c6.
    std::string reg = readRegister(s.type, s.index + extraIndex, s.relative, s.address);
    if (s.type == RegisterType::Const && s.relative && extraIndex) {
      reg = "qcr(" + relativeIndex(s.address, s.index + extraIndex) + ")";
    }
    std::string x;
    // A full-width read with the identity swizzle needs no suffix.
    if (width == 4 && s.swizzle == kSwizzleIdentity) x = reg;
    else if (width == 1) x = reg + "." + kLetters[swizzleComponent(s.swizzle, 3)];
    else {
      x = reg + ".";
      for (int c = 0; c < width; ++c) x += kLetters[swizzleComponent(s.swizzle, c)];
    }
    switch (s.modifier) {
      case SourceModifier::None: return x;
      case SourceModifier::Negate: return "(-" + x + ")";
      case SourceModifier::Abs: return "abs(" + x + ")";
      case SourceModifier::AbsNegate: return "(-abs(" + x + "))";
      // Bias subtracts 0.5, Sign maps 0..1 to -1..1 (0.75 gives 0.5), Complement gives 1 - x and
      // X2 doubles; the negated forms flip the result.
      case SourceModifier::Bias: return "(" + x + " - 0.5)";
      case SourceModifier::BiasNegate: return "(0.5 - " + x + ")";
      case SourceModifier::Sign: return "(2.0 * " + x + " - 1.0)";
      case SourceModifier::SignNegate: return "(1.0 - 2.0 * " + x + ")";
      case SourceModifier::Complement: return "(1.0 - " + x + ")";
      case SourceModifier::X2: return "(2.0 * " + x + ")";
      case SourceModifier::X2Negate: return "(-2.0 * " + x + ")";
      default: fail("source modifier not allowed here: " + sourceText(s, p_));
    }
  }

  // A bare operand of the given type and index, so integer and boolean reads go through intValue
  // and boolValue with their range checks.
  static SourceOperand plainSource(RegisterType type, uint32_t index) {
    SourceOperand s;
    s.type = type;
    s.index = index;
    return s;
  }

  std::string vec4Of(const std::string& scalar) { return "vec4(" + scalar + ")"; }

  // Each of the first rows result components is the dot product of source 0 with the register of
  // source 1 plus the row number; the other components are 0.0 and the caller's mask leaves them
  // unwritten. Example: m4x3 r0, v0, c4 gives dot(v0, c4), dot(v0, c5), dot(v0, c6) and 0.0, with
  // mask xyz.
  std::string matrix(const Instruction& in, int width, int rows) {
    std::string v = "vec4(";
    for (int row = 0; row < 4; ++row) {
      if (row) v += ", ";
      if (row >= rows) {
        v += "0.0";
        continue;
      }
      std::string a = operand(in.sources[0], width), b = operand(in.sources[1], width, row);
      v += "dot(" + a + ", " + b + ")";
    }
    return v + ")";
  }

  std::string texture(const Instruction& in) {
    const SourceOperand& sampler = in.sources[1];
    if (sampler.type != RegisterType::Sampler) fail("the second operand must be a sampler");
    auto it = samplers_.find(sampler.index);
    if (it == samplers_.end()) fail("sampler s" + std::to_string(sampler.index) + " is not declared");
    // The sampler's GLSL type and the coordinate components it takes are
    // settled when the pair is linked: Direct3D samples the texture bound as
    // what it is, whatever the dcl says.
    std::string name = samplerName(vertex_ ? 16 + static_cast<int>(sampler.index) : static_cast<int>(sampler.index));
    std::string at = name + "_at";
    // The coordinate is parenthesised so a following .w applies to the whole modified operand.
    std::string c = "(" + operand(in.sources[0], 4) + ")";
    std::string coord = at + c;
    std::string call;
    if (vertex_ && in.opcode != Opcode::TexLdl) fail("vertex shaders sample with texldl only");
    switch (in.opcode) {
      case Opcode::Tex:
        // texldp divides the coordinate by its w, texldb passes w as the bias and texldl below
        // passes w as the level of detail.
        if (in.control == kTexLdProject) call = "texture(" + name + ", " + coord + " / " + c + ".w)";
        else if (in.control == kTexLdBias) call = "texture(" + name + ", " + coord + ", " + c + ".w)";
        else call = "texture(" + name + ", " + coord + ")";
        break;
      case Opcode::TexLdl: call = "textureLod(" + name + ", " + coord + ", " + c + ".w)"; break;
      case Opcode::TexLdd:
        // texldd passes sources 2 and 3 as gradients, each through the same _at conversion as the
        // coordinate.
        call = "textureGrad(" + name + ", " + coord + ", " + at + "(" + operand(in.sources[2], 4) + "), " + at + "(" +
               operand(in.sources[3], 4) + "))";
        break;
      default: fail("not a texture instruction");
    }
    // The sampler's swizzle reorders the components of the sampled result.
    if (sampler.swizzle != kSwizzleIdentity) {
      call += ".";
      for (int k = 0; k < 4; ++k) call += kLetters[swizzleComponent(sampler.swizzle, k)];
    }
    return call;
  }

  // Gives the GLSL name of the destination and sets type to its GLSL type, so assign can declare a
  // temporary of that type and refuse _sat on a0 or p0. It also records each written output for
  // build.
  std::string destination(const DestOperand& d, std::string& type) {
    std::string n = std::to_string(d.index);
    type = "vec4";
    auto noRelative = [&] {
      if (d.relative) fail("this destination cannot be addressed relatively");
    };
    switch (d.type) {
      case RegisterType::Temp:
        noRelative();
        if (d.index >= 32) fail("temporary register out of range");
        maxTemp_ = std::max<int>(maxTemp_, d.index);
        return "r" + n;
      case RegisterType::Addr:
        noRelative();
        if (!vertex_) fail("texture coordinates cannot be written");
        // a0 is an integer vector; mov and mova round into it.
        type = "ivec4";
        return "a0";
      case RegisterType::Predicate:
        noRelative();
        type = "bvec4";
        return "p0";
      case RegisterType::RastOut:
        noRelative();
        // Before vs_3_0 the rasteriser outputs are oPos, oFog and oPts for indices 0 to 2;
        // anything else breaks out to the fail below.
        if (!vertex_ || sm3_ || d.index > 2) break;
        writtenRast_.insert(d.index);
        return d.index == kRastPosition ? "oPos" : d.index == kRastFog ? "oFog" : "oPts";
      case RegisterType::AttrOut:
        noRelative();
        if (!vertex_ || sm3_ || d.index > 1) break;
        writtenColors_.insert(d.index);
        return "oD[" + n + "]";
      case RegisterType::Output:
        if (!vertex_) break;
        if (sm3_) {
          if (d.relative) {
            // A relative write may reach any o#, so build then treats every declared output as
            // written.
            anyOutputWrittenRelatively_ = true;
            // The index is clamped into the 12 output registers.
            return "o[qidx(" + relativeIndex(d.address, d.index) + ", 12)]";
          }
          if (d.index >= 12) fail("output register out of range");
          writtenOutputs_.insert(d.index);
          return "o[" + n + "]";
        }
        noRelative();
        if (d.index >= 8) fail("texture coordinate output out of range");
        // Before vs_3_0 this register type names the texture coordinate outputs oT0 to oT7.
        writtenTexcoords_.insert(d.index);
        return "oT[" + n + "]";
      case RegisterType::ColorOut:
        noRelative();
        if (vertex_ || d.index >= 4) break;
        writtenTargets_.insert(d.index);
        return "oC[" + n + "]";
      case RegisterType::DepthOut:
        noRelative();
        if (vertex_) break;
        writesDepth_ = true;
        return "oDepth";
      default: break;
    }
    fail("register " + registerName(d.type, d.index, p_) + " cannot be written");
  }

  // value is a full vec4 expression; the instruction's own mask is narrowed by the destination's
  // write mask, and an empty result emits nothing. Example: mask xz gives "r0.xz = (value).xz;".
  void assign(const Instruction& in, std::string value, uint8_t mask) {
    std::string type;
    std::string target = destination(in.dest, type);
    if (in.dest.resultModifiers & kResultSaturate) {
      if (type != "vec4") fail("_sat on a non-float register");
      // Saturation clamps every component before the mask picks which are stored.
      value = "clamp(" + value + ", 0.0, 1.0)";
    }
    mask &= in.dest.writeMask;
    if (!mask) return;
    std::string letters;
    for (int c = 0; c < 4; ++c)
      if (mask & (1 << c)) letters += kLetters[c];
    if (!in.predicated) {
      if (mask == 0xF) line(target + " = " + value + ";");
      else line(target + "." + letters + " = (" + value + ")." + letters + ";");
      return;
    }
    // A predicated write evaluates value once into qt, then stores each masked component only
    // where its predicate component holds; the braces scope qt so repeated predicated writes can
    // each declare it.
    line("{");
    line("  " + type + " qt = " + value + ";");
    for (int c = 0; c < 4; ++c)
      if (mask & (1 << c))
        line(std::string("  if (") + predicateComponent(in.predicate, c) + ") " + target + "." + kLetters[c] + " = qt." +
             kLetters[c] + ";");
    line("}");
  }

  void arithmetic(const Instruction& in) {
    if (!in.hasDest) fail("unsupported instruction");
    // Shorthand for reading source i with the given width.
    auto S = [&](int i, int width = 4) { return operand(in.sources[i], width); };
    // All four components unless the opcode writes fewer, as crs, sincos and some matrix forms do.
    uint8_t mask = 0xF;
    std::string v;
    switch (in.opcode) {
      case Opcode::Mov:
        if (in.dest.type == RegisterType::Addr) {
          // A move to a0 rounds to the nearest integer by floor(x + 0.5): 1.5 gives 2, -1.5 gives
          // -1.
          assign(in, "ivec4(floor(" + S(0) + " + 0.5))", mask);
          return;
        }
        v = S(0);
        break;
      case Opcode::MovA:
        if (in.dest.type != RegisterType::Addr) fail("mova writes a0");
        assign(in, "ivec4(floor(" + S(0) + " + 0.5))", mask);
        return;
      case Opcode::Add: v = S(0) + " + " + S(1); break;
      case Opcode::Sub: v = S(0) + " - " + S(1); break;
      case Opcode::Mul: v = S(0) + " * " + S(1); break;
      case Opcode::Mad: v = S(0) + " * " + S(1) + " + " + S(2); break;
      // Scalar results are replicated to all four components, so the write mask picks where they
      // land.
      case Opcode::Rcp: v = vec4Of("qrcp(" + S(0, 1) + ")"); break;
      case Opcode::Rsq: v = vec4Of("qrsq(" + S(0, 1) + ")"); break;
      // exp and expp both use full-precision exp2.
      case Opcode::Exp: case Opcode::ExpP: v = vec4Of("exp2(" + S(0, 1) + ")"); break;
      case Opcode::Log: case Opcode::LogP: v = vec4Of("qlog(" + S(0, 1) + ")"); break;
      case Opcode::Pow: v = vec4Of("qpow(" + S(0, 1) + ", " + S(1, 1) + ")"); break;
      case Opcode::Dp3: v = vec4Of("dot(" + S(0, 3) + ", " + S(1, 3) + ")"); break;
      case Opcode::Dp4: v = vec4Of("dot(" + S(0) + ", " + S(1) + ")"); break;
      case Opcode::Dp2Add: v = vec4Of("dot(" + S(0, 2) + ", " + S(1, 2) + ") + " + S(2, 1)); break;
      case Opcode::Min: v = "min(" + S(0) + ", " + S(1) + ")"; break;
      case Opcode::Max: v = "max(" + S(0) + ", " + S(1) + ")"; break;
      case Opcode::Slt: v = "vec4(lessThan(" + S(0) + ", " + S(1) + "))"; break;
      case Opcode::Sge: v = "vec4(greaterThanEqual(" + S(0) + ", " + S(1) + "))"; break;
      case Opcode::Lit: v = "qlit(" + S(0) + ")"; break;
      case Opcode::Dst: {
        std::string a = S(0), b = S(1);
        // dst builds (1, a.y * b.y, a.z, b.w).
        v = "vec4(1.0, (" + a + ").y * (" + b + ").y, (" + a + ").z, (" + b + ").w)";
        break;
      }
      // lrp computes src0 * src1 + (1 - src0) * src2, which is mix(src2, src1, src0).
      case Opcode::Lrp: v = "mix(" + S(2) + ", " + S(1) + ", " + S(0) + ")"; break;
      case Opcode::Frc: v = "fract(" + S(0) + ")"; break;
      case Opcode::Abs: v = "abs(" + S(0) + ")"; break;
      case Opcode::Sgn: v = "sign(" + S(0) + ")"; break;
      case Opcode::Nrm: v = "qnrm(" + S(0) + ")"; break;
      // crs writes at most x, y and z.
      case Opcode::Crs: v = "vec4(cross(" + S(0, 3) + ", " + S(1, 3) + "), 0.0)"; mask = 0x7; break;
      case Opcode::SinCos: {
        std::string a = S(0, 1);
        // sincos puts the cosine in x and the sine in y and writes only those two.
        v = "vec4(cos(" + a + "), sin(" + a + "), 0.0, 0.0)";
        mask = 0x3;
        break;
      }
      // cmp picks src1 where src0 is at least zero and src2 elsewhere, component by component,
      // through mix with a boolean vector.
      case Opcode::Cmp: v = "mix(" + S(2) + ", " + S(1) + ", greaterThanEqual(" + S(0) + ", vec4(0.0)))"; break;
      case Opcode::M4x4: v = matrix(in, 4, 4); break;
      case Opcode::M4x3: v = matrix(in, 4, 3); mask = 0x7; break;
      case Opcode::M3x4: v = matrix(in, 3, 4); break;
      case Opcode::M3x3: v = matrix(in, 3, 3); mask = 0x7; break;
      case Opcode::M3x2: v = matrix(in, 3, 2); mask = 0x3; break;
      case Opcode::Dsx:
      case Opcode::Dsy:
        if (vertex_) fail("derivatives belong to pixel shaders");
        v = std::string(in.opcode == Opcode::Dsx ? "dFdx(" : "dFdy(") + S(0) + ")";
        break;
      case Opcode::Tex:
      case Opcode::TexLdl:
      case Opcode::TexLdd: v = texture(in); break;
      case Opcode::SetP: {
        if (in.dest.type != RegisterType::Predicate) fail("setp writes p0");
        const char* fn = comparisonFunction(in.control);
        if (!fn) fail("unknown comparison");
        assign(in, std::string(fn) + "(" + S(0) + ", " + S(1) + ")", mask);
        return;
      }
      default: fail("unsupported instruction");
    }
    // a0 and p0 can be written only by mov, mova and setp, which returned above.
    if (in.dest.type == RegisterType::Addr || in.dest.type == RegisterType::Predicate)
      fail("this instruction cannot write " + registerName(in.dest.type, in.dest.index, p_));
    assign(in, v, mask);
  }

  // ---- result ----
  std::shared_ptr<const TranslatedShader> build() {
    auto shader = std::make_shared<TranslatedShader>();
    auto detail = std::make_shared<TranslatedShader::Detail>();
    shader->stage = vertex_ ? ShaderStage::Vertex : ShaderStage::Pixel;
    shader->majorVersion = p_.major;
    shader->minorVersion = p_.minor;
    shader->inputs = attributes_;
    std::string& decl = detail->declarations;
    std::string& body = detail->body;
    std::string& pro = detail->prologue;
    std::string& epi = detail->epilogue;

    const char* stage = vertex_ ? "Vertex" : "Pixel";
    // A uniform block is declared only when some read uses it; each stage and kind of constant has
    // its own binding.
    if (usesFloats_)
      decl += "layout(std140, binding = " + std::to_string(vertex_ ? 0 : 1) + ") uniform Qorin" + stage +
              "Floats { vec4 " + prefix_ + "c[" + std::to_string(floatCount_) + "]; };\n";
    if (usesInts_)
      decl += "layout(std140, binding = " + std::to_string(vertex_ ? 2 : 3) + ") uniform Qorin" + stage +
              "Integers { ivec4 " + prefix_ + "i[16]; };\n";
    if (usesBools_)
      decl += "layout(std140, binding = " + std::to_string(vertex_ ? 4 : 5) + ") uniform Qorin" + stage +
              "Booleans { ivec4 " + prefix_ + "b[16]; };\n";
    // halfPixel feeds the position shift in the vertex epilogue.
    if (vertex_) decl += "layout(std140, binding = 6) uniform QorinDevice { vec4 halfPixel; };\n";
    for (auto [index, kind] : samplers_)
      shader->samplers.push_back({vertex_ ? 16 + static_cast<int>(index) : static_cast<int>(index), kind});
    for (const AttributeBinding& a : attributes_)
      decl += "layout(location = " + std::to_string(a.location) + ") in vec4 qa" + std::to_string(a.location) + ";\n";

    // Registers start at zero, as Direct3D's do in practice; the outputs
    // read by the pixel shader are the exception below.
    body += kHelpers;
    // def constants become GLSL consts named qcN and defi constants qiN.
    for (auto& [index, value] : floatDefs_) body += "const vec4 qc" + std::to_string(index) + " = " + value + ";\n";
    for (auto& [index, value] : intDefs_) body += "const ivec4 qi" + std::to_string(index) + " = " + value + ";\n";
    if (usesRelativeConst_) {
      // qcr returns zero outside the float range and the def value for each defined register, else
      // the uniform: with def c5, index 5 gives qc5.
      body += "vec4 qcr(int i) {\n  if (i < 0 || i >= " + std::to_string(floatCount_) + ") return vec4(0.0);\n";
      for (auto& [index, value] : floatDefs_)
        body += "  if (i == " + std::to_string(index) + ") return qc" + std::to_string(index) + ";\n";
      body += "  return " + prefix_ + "c[i];\n}\n";
    }
    // Declares a global in the body and sets its start value in the prologue.
    auto global = [&](const std::string& type, const std::string& name, const std::string& zero) {
      body += type + " " + name + ";\n";
      pro += "  " + name + " = " + zero + ";\n";
    };
    // Declares a vec4 array with every element set to start by the prologue.
    auto array = [&](const std::string& name, int count, const std::string& start = "vec4(0.0)") {
      body += "vec4 " + name + "[" + std::to_string(count) + "];\n";
      pro += "  " + name + " = vec4[" + std::to_string(count) + "](" + repeat(start, count) + ");\n";
    };
    // Output registers that cross to the pixel shader start as Direct3D
    // gives the components a vertex shader leaves unwritten.
    const std::string unwritten = partlyWrittenVaryingDefault();
    // Only r0 to the highest temporary used are declared; with none used, maxTemp_ is -1 and the
    // loop declares none.
    for (int r = 0; r <= maxTemp_; ++r) global("vec4", "r" + std::to_string(r), "vec4(0.0)");
    global("ivec4", "a0", "ivec4(0)");
    global("int", "aL", "0");
    global("bvec4", "p0", "bvec4(false)");
    if (vertex_) {
      array("v", 16);
      // The prologue copies each declared attribute into its v register.
      for (const AttributeBinding& a : attributes_)
        pro += "  v[" + std::to_string(a.location) + "] = qa" + std::to_string(a.location) + ";\n";
      if (sm3_) {
        array("o", 12, unwritten);
      } else {
        global("vec4", "oPos", "vec4(0.0)");
        global("vec4", "oFog", unwritten);
        global("vec4", "oPts", "vec4(0.0)");
        array("oD", 2, unwritten);
        array("oT", 8, unwritten);
      }
    } else {
      if (sm3_) {
        array("v", 10);
      } else {
        array("v", 2);
        array("t", 8);
      }
      array("oC", 4);
      // oDepth starts at the rasterised depth and reaches gl_FragDepth only when the shader writes
      // it.
      global("vec4", "oDepth", "vec4(gl_FragCoord.z)");
      // Direct3D 9 puts pixel centres on whole numbers.
      if (usesVPos_) global("vec4", "qvpos", "vec4(gl_FragCoord.xy - 0.5, 0.0, 0.0)");
      // vFace reads +1.0 for front faces and -1.0 for back faces.
      if (usesVFace_) global("vec4", "qvface", "vec4(gl_FrontFacing ? 1.0 : -1.0)");
    }

    // Forward declarations let qmain and every subroutine call any label, whatever its order in
    // the program.
    for (uint32_t label : definedLabels_) body += "void qsub" + std::to_string(label) + "();\n";
    body += "void qmain() {\n" + mainCode_ + "}\n" + subroutines_;

    if (vertex_) {
      std::string position;
      if (sm3_) {
        for (size_t i = 0; i < vsOutputs_.size(); ++i) {
          const VaryingSlot& s = vsOutputs_[i];
          // The first POSITION0 output becomes gl_Position; a PSIZE output feeds gl_PointSize from
          // the first component of its mask.
          if (s.usage == kUsagePosition && s.usageIndex == 0 && position.empty()) position = s.value;
          else if (s.usage == kUsagePSize) epi += "  gl_PointSize = " + s.value + "." + firstLetter(s.mask) + ";\n";
          // A declared output that no instruction writes is left to the
          // link, which gives what Direct3D gives for an unwritten one. A
          // shader that writes outputs through aL or a0 may write any.
          bool written = anyOutputWrittenRelatively_ || writtenOutputs_.count(vsOutputRegisters_[i]);
          // The position output is passed on even when unwritten, since it also feeds gl_Position.
          if (written || s.usage == kUsagePosition) detail->varyings.push_back(s);
        }
      } else {
        position = "oPos";
        detail->varyings.push_back({kUsagePosition, 0, "oPos", "", 0xF, false});
        // Colour outputs before vs_3_0 are clamped to [0, 1] as Direct3D does.
        for (uint32_t c : writtenColors_)
          detail->varyings.push_back({kUsageColor, static_cast<uint8_t>(c),
                                      "clamp(oD[" + std::to_string(c) + "], 0.0, 1.0)", "", 0xF, false});
        for (uint32_t t : writtenTexcoords_)
          detail->varyings.push_back({kUsageTexCoord, static_cast<uint8_t>(t), "oT[" + std::to_string(t) + "]", "", 0xF, false});
        // Fog becomes a varying only when the shader writes oFog.
        if (writtenRast_.count(kRastFog)) detail->varyings.push_back({kUsageFog, 0, "oFog", "", 0xF, false});
        if (writtenRast_.count(kRastPointSize)) epi += "  gl_PointSize = oPts.x;\n";
      }
      // With no position output the vertex goes to the origin.
      if (position.empty()) position = "vec4(0.0)";
      // The position goes first in the epilogue: y is flipped and xy shifted by halfPixel times w,
      // so the shift stays halfPixel after the divide by w. Example: halfPixel.x = 0.001 and w = 2
      // add 0.002 to x.
      epi = "  gl_Position = " + position + ";\n  gl_Position.y = -gl_Position.y;\n"
            "  gl_Position.xy += halfPixel.xy * gl_Position.w;\n" + epi;
    } else {
      // A pixel shader's varyings are its declared inputs.
      detail->varyings = psInputs_;
      for (uint32_t target : writtenTargets_)
        epi += "  qo" + std::to_string(target) + " = oC[" + std::to_string(target) + "];\n";
      // Target 0 is always declared and written, from oC[0], which starts at zero when the shader
      // never writes it.
      if (!writtenTargets_.count(0)) epi += "  qo0 = oC[0];\n";
      for (uint32_t target = 0; target < 4; ++target)
        if (writtenTargets_.count(target) || target == 0)
          decl += "layout(location = " + std::to_string(target) + ") out vec4 qo" + std::to_string(target) + ";\n";
      if (writesDepth_) epi += "  gl_FragDepth = oDepth.x;\n";
    }
    shader->detail = detail;
    return shader;
  }

  // Joins count copies with commas: ("vec4(0.0)", 3) gives "vec4(0.0), vec4(0.0), vec4(0.0)".
  static std::string repeat(const std::string& item, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += (i ? ", " : "") + item;
    return s;
  }
  // Gives the lowest set component of the mask, for example "y" for mask 0b0110; an empty mask
  // gives "x".
  static std::string firstLetter(uint8_t mask) {
    for (int c = 0; c < 4; ++c)
      if (mask & (1 << c)) return std::string(1, kLetters[c]);
    return "x";
  }

  const ShaderProgram& p_;
  bool vertex_ = true;
  bool sm3_ = false;
  std::string prefix_;
  uint32_t floatCount_ = 256;

  // Ordered maps, so constants and samplers come out sorted by register number.
  std::map<uint32_t, std::string> floatDefs_, intDefs_;
  std::map<uint32_t, bool> boolDefs_;
  std::map<uint32_t, SamplerKind> samplers_;
  std::vector<AttributeBinding> attributes_;
  std::vector<VaryingSlot> psInputs_, vsOutputs_;
  std::vector<uint32_t> vsOutputRegisters_;  // the o# of each vsOutputs_ slot
  std::set<uint32_t> writtenOutputs_;        // o# written by number (vs_3_0)
  bool anyOutputWrittenRelatively_ = false;
  std::set<uint32_t> definedLabels_, calledLabels_;
  std::set<uint32_t> writtenRast_, writtenColors_, writtenTexcoords_, writtenTargets_;
  bool writesDepth_ = false, usesVPos_ = false, usesVFace_ = false;
  bool usesFloats_ = false, usesInts_ = false, usesBools_ = false, usesRelativeConst_ = false;
  int maxTemp_ = -1;

  std::vector<Block> blocks_;
  // One saved-aL name for each Loop entry on blocks_, in the same order.
  std::vector<std::string> loopSaves_;
  std::string current_;
  // line writes through segment_, which points at current_ throughout this class.
  std::string* segment_ = &current_;
  std::string segmentName_;
  std::string mainCode_, subroutines_;
};

}  // namespace

// Names a varying by usage and usage index: usage 5 with index 1 gives "qv5_1".
std::string varyingName(uint8_t usage, uint8_t usageIndex) {
  return "qv" + std::to_string(usage) + "_" + std::to_string(usageIndex);
}

// Units 16 and up are vertex samplers: unit 18 gives "qvs2", unit 3 gives "qps3".
std::string samplerName(int unit) {
  return unit >= 16 ? "qvs" + std::to_string(unit - 16) : "qps" + std::to_string(unit);
}

// Expects a program as decodeShader produces it; translateProgram checks other programs first.
std::shared_ptr<const TranslatedShader> translateDecodedProgram(const ShaderProgram& program, std::string& error) {
  return Translator(program).run(error);
}

std::shared_ptr<const TranslatedShader> translateProgram(const ShaderProgram& program, std::string& error) {
  // The translator relies on what decoding guarantees (known opcodes, register
  // kinds of the shader model, operand counts): a program made elsewhere is
  // put through the codec first.
  std::vector<uint32_t> tokens;
  ShaderProgram checked;
  // If encoding or decoding fails, the error they set is returned with a null result and no
  // translation is tried.
  if (!encodeShader(program, tokens, error) || !decodeShader(tokens, checked, error)) return nullptr;
  return translateDecodedProgram(checked, error);
}

}  // namespace qorin::shader
