/*
 * Turns shader assembly text into a ShaderProgram and, through encodeShader, into token words.
 * assembleProgram clears the program and walks the text one line at a time. The first real line
 * goes to Parser::version and each later one to Parser::instruction, while "//@comment N" and
 * "//@" lines build a comment instruction whose owed word count Parser carries across lines.
 * Parser writes straight into the caller's program, and register prefixes and source counts read
 * its pixel and major fields, so the version line must come first. Each parse step throws
 * runtime_error, and assembleProgram catches it per line, adds the line number and stops at the
 * first error.
 */
#include "platform/shader/ShaderAssembler.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/shader/ShaderCodec.h"

namespace qorin::shader {


namespace {

// Casting to unsigned char keeps isspace defined for bytes above 127; an all-space input comes
// back empty.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Empty pieces are kept, so "a,,b" gives three parts and "" gives one empty part; callers rely on
// this to reject "mov r0, " and to skip doubled spaces.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(separator, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// Copies into a std::string so strtoll sees a terminator. Base 0 reads "0x10" as 16 and "010" as
// octal 8, and any trailing text such as "12a" makes it fail.
bool parseInteger(std::string_view text, long long& value) {
  std::string s(trim(text));
  if (s.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(s.c_str(), &end, 0);
  return *end == 0;
}

// Accepts both xyzw and rgba letters; -1 marks anything else, which the swizzle and mask parsers
// reject.
int componentOf(char c) {
  switch (c) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
  }
  return -1;
}

class Parser {
 public:
  explicit Parser(ShaderProgram& program) : program_(program) {}

  // Each parse function throws a message; the caller adds the line number.
  void version(std::string_view word) {
    std::string w(word);
    // The word must be exactly six characters with '_' at positions 2 and 4; compare returns
    // nonzero on mismatch, so the test fails only when neither "vs_" nor "ps_" matches.
    if (w.size() != 6 || (w.compare(0, 3, "vs_") && w.compare(0, 3, "ps_")) || w[4] != '_')
      throw std::runtime_error("expected a version such as vs_3_0, found '" + w + "'");
    program_.pixel = w[0] == 'p';
    // "2_x" is stored as minor 1, so later version checks can compare numbers.
    if (w[3] == '2' && w[5] == '0') program_.major = 2, program_.minor = 0;
    else if (w[3] == '2' && w[5] == 'x') program_.major = 2, program_.minor = 1;
    else if (w[3] == '3' && w[5] == '0') program_.major = 3, program_.minor = 0;
    else throw std::runtime_error("unsupported version '" + w + "'");
  }

  void instruction(std::string_view line) {
    Instruction in;
    // assembleProgram never passes an empty line, so front() is safe here. The predicate is parsed
    // as a source operand, so "(!p0)" gives it the Not modifier.
    if (line.front() == '(') {
      size_t close = line.find(')');
      if (close == std::string_view::npos) throw std::runtime_error("unclosed predicate");
      in.predicated = true;
      in.predicate = source(line.substr(1, close - 1));
      if (in.predicate.type != RegisterType::Predicate) throw std::runtime_error("the predicate must be p0");
      line = trim(line.substr(close + 1));
    }
    // The mnemonic ends at the first space or tab; everything after it is split on commas, and
    // each piece is trimmed.
    size_t space = line.find_first_of(" \t");
    std::string_view name = line.substr(0, space);
    std::vector<std::string_view> operands;
    if (space != std::string_view::npos) {
      for (std::string_view part : split(line.substr(space), ',')) operands.push_back(trim(part));
      for (std::string_view part : operands)
        if (part.empty()) throw std::runtime_error("empty operand");
    }
    // "add_sat_pp" splits into base "add" and the modifiers "sat" and "pp"; parts always has at
    // least one element.
    std::vector<std::string_view> parts = split(name, '_');
    std::string base(parts[0]);
    size_t next = 1;
    uint8_t modifiers = 0;

    if (base == "dcl") {
      in.opcode = Opcode::Dcl;
      // A part after "dcl" is a kind unless it is a result modifier, so "dcl_texcoord1_centroid
      // v1" takes kind texcoord1 and the centroid bit.
      if (next < parts.size() && !isResultModifier(parts[next])) dclKind(parts[next++], in);
      modifiers = resultModifiers(parts, next);
      expectOperands(operands, 1, "dcl");
      in.hasDest = true;
      in.dest = dest(operands[0]);
      in.dest.resultModifiers = modifiers;
      push(std::move(in));
      return;
    }
    if (base == "def" || base == "defi" || base == "defb") {
      if (parts.size() != 1) throw std::runtime_error("'" + std::string(name) + "' takes no modifiers");
      definition(base, operands, in);
      push(std::move(in));
      return;
    }
    // texldp and texldb are texld with a control flag, so the opcode table only needs the plain
    // name.
    if (base == "texldp" || base == "texldb") {
      in.control = base == "texldp" ? kTexLdProject : kTexLdBias;
      base = "texld";
    }
    const OpcodeInfo* info = findOpcodeByName(base);
    if (!info) throw std::runtime_error("unknown instruction '" + std::string(name) + "'");
    in.opcode = info->opcode;
    // comparison returns 0 for a non-comparison, so "if_gt" becomes IfC with control 1 while a
    // bare "if" keeps the table opcode. setp alone must carry a comparison.
    if ((base == "if" || base == "break" || base == "setp") && next < parts.size() && comparison(parts[next])) {
      in.control = comparison(parts[next++]);
      if (base == "if") in.opcode = Opcode::IfC;
      if (base == "break") in.opcode = Opcode::BreakC;
    } else if (base == "setp") {
      throw std::runtime_error("setp needs a comparison (setp_gt, setp_lt...)");
    }
    // Looked up again because the opcode may have changed to IfC or BreakC, whose operand counts
    // differ from the name's entry.
    info = findOpcode(in.opcode);
    modifiers = resultModifiers(parts, next);
    // The source count depends on the program's version, which is one reason the version line must
    // be parsed first.
    int sources = sourceCountFor(*info, program_);
    expectOperands(operands, info->destCount + sources, std::string(name));
    size_t at = 0;
    if (info->destCount) {
      in.hasDest = true;
      in.dest = dest(operands[at++]);
      in.dest.resultModifiers = modifiers;
    } else if (modifiers) {
      throw std::runtime_error("'" + std::string(name) + "' has no destination to modify");
    }
    for (; at < operands.size(); ++at) in.sources.push_back(source(operands[at]));
    push(std::move(in));
  }

  // Appends an empty Comment instruction directly, without push; the words arrive on later "//@"
  // lines, with at most 0x7FFF of them.
  void commentHeader(std::string_view count) {
    long long words = 0;
    if (!parseInteger(count, words) || words < 0 || words > 0x7FFF)
      throw std::runtime_error("bad comment word count");
    Instruction in;
    in.opcode = Opcode::Comment;
    program_.instructions.push_back(std::move(in));
    commentWordsLeft_ = static_cast<size_t>(words);
  }

  // Words are space-separated numbers from 0 to 0xFFFFFFFF. One more word than the header declared
  // fails, and the missing-word check is left to push and to the end of the text.
  void commentWords(std::string_view text) {
    for (std::string_view word : split(trim(text), ' ')) {
      if (trim(word).empty()) continue;
      long long value = 0;
      if (commentWordsLeft_ == 0 || !parseInteger(word, value) || value < 0 || value > 0xFFFFFFFFll)
        throw std::runtime_error("unexpected comment word '" + std::string(word) + "'");
      program_.instructions.back().comment.push_back(static_cast<uint32_t>(value));
      --commentWordsLeft_;
    }
  }

  size_t commentWordsLeft() const { return commentWordsLeft_; }

 private:
  // Refuses a new instruction while the last comment still owes words, so a comment block cannot
  // be cut short by code.
  void push(Instruction in) {
    if (commentWordsLeft_) throw std::runtime_error("comment block is missing words");
    program_.instructions.push_back(std::move(in));
  }

  static void expectOperands(const std::vector<std::string_view>& operands, size_t count, const std::string& name) {
    if (operands.size() != count)
      throw std::runtime_error("'" + name + "' takes " + std::to_string(count) + " operands, found " +
                               std::to_string(operands.size()));
  }

  static bool isResultModifier(std::string_view s) { return s == "sat" || s == "pp" || s == "centroid"; }

  // Every remaining part must be a modifier. They may come in any order, and a repeat is harmless
  // because the bits are ORed.
  static uint8_t resultModifiers(const std::vector<std::string_view>& parts, size_t from) {
    uint8_t bits = 0;
    for (size_t i = from; i < parts.size(); ++i) {
      if (parts[i] == "sat") bits |= kResultSaturate;
      else if (parts[i] == "pp") bits |= kResultPartialPrecision;
      else if (parts[i] == "centroid") bits |= kResultCentroid;
      else throw std::runtime_error("unknown modifier '_" + std::string(parts[i]) + "'");
    }
    return bits;
  }

  static uint8_t comparison(std::string_view s) {
    // The position plus one is the control value: gt is 1 and le is 6, which leaves 0 for "no
    // comparison".
    static const char* const names[] = {"gt", "eq", "ge", "lt", "ne", "le"};
    for (int i = 0; i < 6; ++i)
      if (s == names[i]) return static_cast<uint8_t>(i + 1);
    return 0;
  }

  static void dclKind(std::string_view kind, Instruction& in) {
    if (kind == "1d") in.samplerType = SamplerTextureType::Texture1D;
    else if (kind == "2d") in.samplerType = SamplerTextureType::Texture2D;
    else if (kind == "cube") in.samplerType = SamplerTextureType::Cube;
    else if (kind == "volume") in.samplerType = SamplerTextureType::Volume;
    else {
      // Trailing digits are the usage index: "texcoord3" gives usage texcoord with index 3, and a
      // kind without digits gets index 0.
      size_t digits = kind.size();
      while (digits > 0 && std::isdigit(static_cast<unsigned char>(kind[digits - 1]))) --digits;
      std::string usage(kind.substr(0, digits));
      // Walks the usage table until usageName returns null. Only digits are split off, so the
      // index cannot be negative, and the check above 15 bounds it.
      for (uint8_t u = 0; usageName(u); ++u) {
        if (usage == usageName(u)) {
          in.usage = u;
          long long index = 0;
          if (digits < kind.size() && (!parseInteger(kind.substr(digits), index) || index > 15))
            throw std::runtime_error("bad usage index in 'dcl_" + std::string(kind) + "'");
          in.usageIndex = static_cast<uint8_t>(index);
          return;
        }
      }
      throw std::runtime_error("unknown declaration 'dcl_" + std::string(kind) + "'");
    }
  }

  void definition(const std::string& base, const std::vector<std::string_view>& operands, Instruction& in) {
    // def takes four floats, defi four integers and defb a single value.
    in.opcode = base == "def" ? Opcode::Def : base == "defi" ? Opcode::DefI : Opcode::DefB;
    size_t values = in.opcode == Opcode::DefB ? 1 : 4;
    expectOperands(operands, values + 1, base);
    in.hasDest = true;
    in.dest = dest(operands[0]);
    for (size_t i = 0; i < values; ++i) {
      std::string text(operands[i + 1]);
      if (in.opcode == Opcode::Def) {
        char* end = nullptr;
        // A "0x" value is stored as raw bits, so "0x3f800000" keeps that exact pattern instead of
        // being read as a float.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
          unsigned long bits = std::strtoul(text.c_str(), &end, 16);
          in.values[i] = static_cast<uint32_t>(bits);
        } else {
          float f = std::strtof(text.c_str(), &end);
          std::memcpy(&in.values[i], &f, 4);
        }
        // end must reach the terminator, so "1.0f" or "1.0 2" is rejected as a bad float.
        if (text.empty() || *end) throw std::runtime_error("bad float '" + text + "'");
      } else if (in.opcode == Opcode::DefB && (text == "true" || text == "false")) {
        in.values[i] = text == "true";
      } else {
        long long v = 0;
        // Integers from INT32_MIN to 0xFFFFFFFF are allowed, and negatives wrap: -1 is stored as
        // 0xFFFFFFFF.
        if (!parseInteger(text, v) || v < INT32_MIN || v > 0xFFFFFFFFll)
          throw std::runtime_error("bad integer '" + text + "'");
        in.values[i] = static_cast<uint32_t>(v);
      }
    }
  }

  // Register name and number: "r3", "oPos", "aL", "c12"...
  void registerOf(std::string_view text, RegisterType& type, uint32_t& index, bool& hasNumber) {
    // The prefix is the leading non-digits, so "oT2" gives "oT" and 2; a number must fall between
    // 0 and 0x7FF.
    size_t digits = 0;
    while (digits < text.size() && !std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    std::string prefix(text.substr(0, digits));
    long long number = 0;
    hasNumber = digits < text.size();
    if (hasNumber && (!parseInteger(text.substr(digits), number) || number < 0 || number > 0x7FF))
      throw std::runtime_error("bad register '" + std::string(text) + "'");
    index = static_cast<uint32_t>(number);
    struct Named { const char* name; RegisterType type; uint32_t index; };
    static const Named fixed[] = {
        {"oPos", RegisterType::RastOut, kRastPosition}, {"oFog", RegisterType::RastOut, kRastFog},
        {"oPts", RegisterType::RastOut, kRastPointSize}, {"oDepth", RegisterType::DepthOut, 0},
        {"aL", RegisterType::Loop, 0}, {"vPos", RegisterType::Misc, kMiscPosition},
        {"vFace", RegisterType::Misc, kMiscFace},
    };
    // Fixed names match only without a number, so "oPos" is accepted but "oPos0" falls through and
    // fails. A match also counts as numbered, so it needs no relative address.
    for (const Named& n : fixed) {
      if (prefix == n.name && !hasNumber) {
        type = n.type;
        index = n.index;
        hasNumber = true;
        return;
      }
    }
    struct Prefix { const char* name; RegisterType type; };
    static const Prefix numbered[] = {
        {"r", RegisterType::Temp},       {"v", RegisterType::Input},     {"c", RegisterType::Const},
        {"oD", RegisterType::AttrOut},   {"oT", RegisterType::Output},   {"o", RegisterType::Output},
        {"i", RegisterType::ConstInt},   {"oC", RegisterType::ColorOut}, {"s", RegisterType::Sampler},
        {"b", RegisterType::ConstBool},  {"l", RegisterType::Label},     {"p", RegisterType::Predicate},
        {"a", RegisterType::Addr},       {"t", RegisterType::Addr},
    };
    // Prefixes are matched whole, so "oD" never reaches "o". Both "a" and "t" map to Addr but are
    // allowed only in vertex and pixel shaders respectively. "o" needs version 3 and "oT" a lower
    // one; a break falls through to the throw.
    for (const Prefix& p : numbered) {
      if (prefix == p.name) {
        type = p.type;
        if (prefix == "a" && program_.pixel) break;
        if (prefix == "t" && !program_.pixel) break;
        if (prefix == "o" && program_.major < 3) break;
        if (prefix == "oT" && program_.major >= 3) break;
        return;
      }
    }
    throw std::runtime_error("unknown register '" + std::string(text) + "'");
  }

  static uint8_t swizzle(std::string_view letters) {
    if (letters.empty() || letters.size() > 4) throw std::runtime_error("bad swizzle '." + std::string(letters) + "'");
    uint8_t bits = 0;
    int last = 0;
    // Each component takes two bits, and a short swizzle repeats its last letter: ".xy" becomes
    // xyyy, which is 0 | 1<<2 | 1<<4 | 1<<6 = 0x54.
    for (size_t c = 0; c < 4; ++c) {
      if (c < letters.size()) {
        last = componentOf(letters[c]);
        if (last < 0) throw std::runtime_error("bad swizzle '." + std::string(letters) + "'");
      }
      bits |= static_cast<uint8_t>(last << (2 * c));
    }
    return bits;
  }

  static uint8_t writeMask(std::string_view letters) {
    uint8_t mask = 0;
    int previous = -1;
    for (char ch : letters) {
      int c = componentOf(ch);
      // Letters must be strictly increasing, so ".xz" gives mask 5 while ".zx" or ".xx" fails. An
      // unknown letter gives -1, which can never exceed previous.
      if (c <= previous) throw std::runtime_error("bad write mask '." + std::string(letters) + "'");
      mask |= static_cast<uint8_t>(1 << c);
      previous = c;
    }
    if (!mask) throw std::runtime_error("empty write mask");
    return mask;
  }

  // "c4[a0.x]", "c[a0.x + 4]", "v1[aL]": the register number with its index.
  void relative(std::string_view inside, uint32_t& index, RelativeAddress& address) {
    // Integer terms are added to the register number, so "c4[a0.x + 4]" gives index 8. Exactly one
    // term must be an address register, a0 or aL, and one without a swizzle uses the identity.
    std::vector<std::string_view> terms = split(inside, '+');
    bool found = false;
    for (std::string_view term : terms) {
      term = trim(term);
      long long offset = 0;
      if (parseInteger(term, offset)) {
        index += static_cast<uint32_t>(offset);
        continue;
      }
      if (found) throw std::runtime_error("two address registers in '[" + std::string(inside) + "]'");
      found = true;
      size_t dot = term.find('.');
      bool hasNumber = false;
      registerOf(term.substr(0, dot), address.type, address.index, hasNumber);
      if (address.type != RegisterType::Addr && address.type != RegisterType::Loop)
        throw std::runtime_error("relative address must be a0 or aL");
      address.swizzle = dot == std::string_view::npos ? kSwizzleIdentity : swizzle(term.substr(dot + 1));
    }
    if (!found) throw std::runtime_error("no address register in '[" + std::string(inside) + "]'");
    // The sum is checked here because each offset alone can stay in range while the total does
    // not.
    if (index > 0x7FF) throw std::runtime_error("register number out of range");
  }

  // Splits "name[rel]_mod.swz" into its pieces; returns the register part.
  std::string_view operandParts(std::string_view text, std::string_view& rel, std::string_view& modifier,
                                std::string_view& components, bool& hasRel) {
    // With brackets the register is the text before '[', which may be only a prefix as in
    // "c[a0.x]", and the suffix starts after ']'. Without brackets the register ends at the first
    // '_' or '.'.
    size_t open = text.find('[');
    std::string_view rest;
    std::string_view reg;
    if (open != std::string_view::npos) {
      size_t close = text.find(']', open);
      if (close == std::string_view::npos) throw std::runtime_error("unclosed '['");
      hasRel = true;
      reg = text.substr(0, open);
      rel = text.substr(open + 1, close - open - 1);
      rest = text.substr(close + 1);
    } else {
      size_t end = text.find_first_of("_.");
      reg = text.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : text.substr(end);
    }
    // The modifier runs from '_' to the next '.': "r0_bx2.xy" gives modifier "bx2" and components
    // "xy".
    if (!rest.empty() && rest.front() == '_') {
      size_t dot = rest.find('.');
      modifier = rest.substr(1, dot == std::string_view::npos ? std::string_view::npos : dot - 1);
      rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
    }
    if (!rest.empty()) {
      // Anything left that does not start with '.' is rejected; this catches text after ']' such
      // as "c[a0.x]4".
      if (rest.front() != '.') throw std::runtime_error("bad operand '" + std::string(text) + "'");
      components = rest.substr(1);
    }
    return reg;
  }

  DestOperand dest(std::string_view text) {
    DestOperand dst;
    std::string_view rel, modifier, components;
    std::string_view reg = operandParts(text, rel, modifier, components, dst.relative);
    // Destinations carry no source modifier; saturate and the other result modifiers come from the
    // mnemonic instead.
    if (!modifier.empty()) throw std::runtime_error("destination '" + std::string(text) + "' has a modifier");
    bool hasNumber = false;
    registerOf(reg, dst.type, dst.index, hasNumber);
    if (dst.relative) relative(rel, dst.index, dst.address);
    else if (!hasNumber) throw std::runtime_error("register '" + std::string(reg) + "' needs a number");
    // Without a mask, all four components are written.
    dst.writeMask = components.empty() ? kWriteMaskAll : writeMask(components);
    return dst;
  }

  SourceOperand source(std::string_view text) {
    SourceOperand src;
    text = trim(text);
    bool negate = false, complement = false, invert = false;
    // "1-" is tested before '-' so a complement is not read as a negation. Only one prefix is
    // taken, so "-!r0" fails later in registerOf.
    if (text.substr(0, 2) == "1-") complement = true, text.remove_prefix(2);
    else if (!text.empty() && text.front() == '-') negate = true, text.remove_prefix(1);
    else if (!text.empty() && text.front() == '!') invert = true, text.remove_prefix(1);
    text = trim(text);
    std::string_view rel, modifier, components;
    std::string_view reg = operandParts(text, rel, modifier, components, src.relative);
    bool hasNumber = false;
    registerOf(reg, src.type, src.index, hasNumber);
    if (src.relative) relative(rel, src.index, src.address);
    else if (!hasNumber) throw std::runtime_error("register '" + std::string(reg) + "' needs a number");
    src.swizzle = components.empty() ? kSwizzleIdentity : swizzle(components);
    using M = SourceModifier;
    // Negation combines with the bias, bx2, x2 and abs suffixes to give their negated forms, but
    // dz and dw refuse it. A complement or '!' prefix cannot be combined with any suffix.
    if (modifier.empty()) src.modifier = negate ? M::Negate : complement ? M::Complement : invert ? M::Not : M::None;
    else if ((complement || invert)) throw std::runtime_error("bad modifiers on '" + std::string(text) + "'");
    else if (modifier == "bias") src.modifier = negate ? M::BiasNegate : M::Bias;
    else if (modifier == "bx2") src.modifier = negate ? M::SignNegate : M::Sign;
    else if (modifier == "x2") src.modifier = negate ? M::X2Negate : M::X2;
    else if (modifier == "abs") src.modifier = negate ? M::AbsNegate : M::Abs;
    else if (modifier == "dz" && !negate) src.modifier = M::DivideZ;
    else if (modifier == "dw" && !negate) src.modifier = M::DivideW;
    else throw std::runtime_error("unknown source modifier '_" + std::string(modifier) + "'");
    return src;
  }

  // This is the caller's program; the parser appends to it and reads pixel and major while parsing
  // registers.
  ShaderProgram& program_;
  // The number of words still owed to the last comment instruction; nonzero blocks push and fails
  // the assembly at the end.
  size_t commentWordsLeft_ = 0;
};

}  // namespace

bool assembleProgram(std::string_view text, ShaderProgram& program, std::string& error) {
  // The program is reset first, so on failure the caller is left with the part parsed up to the
  // bad line.
  program = ShaderProgram{};
  Parser parser(program);
  bool haveVersion = false;
  size_t lineNumber = 0;
  for (std::string_view line : split(text, '\n')) {
    ++lineNumber;
    try {
      line = trim(line);
      // Comment-word lines are checked before comment stripping, which would otherwise remove them
      // entirely; trimming has already dropped any '\r' from Windows line ends.
      if (line.substr(0, 11) == "//@comment ") {
        parser.commentHeader(line.substr(11));
        continue;
      }
      if (line.substr(0, 3) == "//@") {
        parser.commentWords(line.substr(3));
        continue;
      }
      // Both "//" and ';' begin a comment. npos is the largest size_t, so min picks whichever
      // appears first, or npos when neither does.
      size_t comment = std::min(line.find("//"), line.find(';'));
      if (comment != std::string_view::npos) line = trim(line.substr(0, comment));
      if (line.empty()) continue;
      if (!haveVersion) {
        parser.version(line);
        haveVersion = true;
        continue;
      }
      parser.instruction(line);
    } catch (const std::exception& e) {
      error = "line " + std::to_string(lineNumber) + ": " + e.what();
      return false;
    }
  }
  if (!haveVersion) {
    error = "no version line (vs_2_0, ps_3_0...)";
    return false;
  }
  // A comment header whose words never arrived fails here, because no later push was there to
  // catch it.
  if (parser.commentWordsLeft()) {
    error = "comment block is missing words at the end";
    return false;
  }
  return true;
}

bool assembleShader(std::string_view text, std::vector<uint32_t>& tokens, std::string& error) {
  ShaderProgram program;
  // Encoding runs only if parsing succeeded, and either step reports through the same error
  // string.
  return assembleProgram(text, program, error) && encodeShader(program, tokens, error);
}

std::vector<uint8_t> tokenBytes(const std::vector<uint32_t>& tokens) {
  // The bytes follow the host's byte order. The empty check keeps memcpy away from the data
  // pointer of an empty vector.
  std::vector<uint8_t> bytes(tokens.size() * 4);
  if (!tokens.empty()) std::memcpy(bytes.data(), tokens.data(), bytes.size());
  return bytes;
}

std::vector<uint32_t> assembleOrThrow(std::string_view text) {
  std::vector<uint32_t> tokens;
  std::string error;
  // For callers that treat bad assembly as fatal; the message keeps the line number from
  // assembleProgram.
  if (!assembleShader(text, tokens, error)) throw std::runtime_error("shader assembly: " + error);
  return tokens;
}

}  // namespace qorin::shader
