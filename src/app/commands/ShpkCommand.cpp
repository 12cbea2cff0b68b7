// qorinview shpk --game DIR NAME [--disasm vs|ps N | --glsl vs|ps N]: what a
// shader package holds (counts, keys with defaults, nodes with their passes,
// each shader's constants and samplers), one shader's disassembly, or the
// GLSL the translator makes of it. Every table is read only as far as the
// package's bytes go.
#include <cctype>
#include <cstdio>
#include <string>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "archive/GameArchive.h"
#include "platform/shader/ShaderDisassembler.h"
#include "platform/shader/ShaderTranslator.h"
#include "resource/ShpkFormat.h"

namespace qorin::app {
namespace {

// Holds the archive path, the whole file and the layout parsed from it. view() wraps the same
// vector each time it is called, so a view must not outlive the Package or be kept across a change
// to bytes.
struct Package {
  std::string path;
  std::vector<uint8_t> bytes;
  shpk::Layout layout;
  ByteView view() const { return ByteView(bytes.data(), bytes.size()); }
};

// Names come from the file: anything but printable ASCII is shown as '?'.
std::string nameAt(const Package& p, uint32_t offset) {
  // The sum is taken in 64 bits so that a large string-area start plus an offset cannot wrap
  // around and slip under the size check. For example, area 0xFFFFFF00 plus offset 0x200 is
  // 0x100000100, which lies outside any file, where 32 bits would give 0x100.
  const uint64_t at = uint64_t(p.layout.stringArea) + offset;
  if (at >= p.bytes.size()) return "(name outside the file)";
  // Cut at 256 characters so that a name with no terminator cannot fill the line with the rest of
  // the file.
  std::string name(p.view().cstring(size_t(at)).substr(0, 256));
  for (char& c : name)
    if (!std::isprint(static_cast<unsigned char>(c))) c = '?';
  return name.empty() ? "(no name)" : name;
}

// A shader's tokens: from its blob (after the vertex blob's prefix) to the
// blob's end, cut at the file's end.
std::vector<uint32_t> shaderTokens(const Package& p, uint32_t entry, bool vertex) {
  // Entries hold every vertex shader first and then every pixel shader. The caller passes an index
  // already checked against those counts, as findShader does.
  const shpk::Entry& e = p.layout.entries[entry];
  const uint32_t prefix = vertex ? shpk::kVertexBlobPrefix : 0;
  const uint64_t start = uint64_t(p.layout.blobArea) + e.blobOffset + prefix;
  // A blob shorter than the prefix gives no tokens; without this check, blobSize - prefix would
  // wrap to a huge unsigned size.
  if (start >= p.bytes.size() || e.blobSize < prefix) return {};
  const uint64_t size = std::min<uint64_t>(e.blobSize - prefix, p.bytes.size() - start);
  // A tail of one to three bytes is dropped. For example, 10 bytes left gives 2 tokens.
  std::vector<uint32_t> tokens(size_t(size / 4));
  for (size_t i = 0; i < tokens.size(); ++i) tokens[i] = p.view().u32(size_t(start) + 4 * i);
  return tokens;
}

// number is the shader's index within its own kind, for the label; entry is its index in the
// combined entry table.
void printShader(const Package& p, uint32_t entry, bool vertex, uint32_t number) {
  const shpk::Entry& e = p.layout.entries[entry];
  std::printf("%s %u: blob %u bytes at 0x%X, constants %u, samplers %u\n", vertex ? "vs" : "ps", number,
              e.blobSize, e.blobOffset, e.constantCount, e.samplerCount);
  const ByteView view = p.view();
  for (uint32_t i = 0; i < uint32_t(e.constantCount) + e.samplerCount; ++i) {
    // The records lie back to back, constants first: record i is a sampler when i >=
    // constantCount.
    const shpk::Resource r = shpk::Layout::resource(view, e.recordsAt + size_t(i) * shpk::kResourceSize);
    if (i < e.constantCount) {
      std::printf("  constant %s id 0x%08X register c%u count %u\n", nameAt(p, r.nameOffset).c_str(), r.id, r.reg,
                  r.count);
    } else {
      std::printf("  sampler %s id 0x%08X register s%u count %u\n", nameAt(p, r.nameOffset).c_str(), r.id, r.reg,
                  r.count);
    }
  }
}

void printPackage(const Package& p) {
  const shpk::Layout& l = p.layout;
  const ByteView view = p.view();
  std::printf("%s: %zu bytes\n", p.path.c_str(), p.bytes.size());
  std::printf("vertex shaders %u, pixel shaders %u\n", l.vertexCount, l.pixelCount);
  std::printf("material parameters %u, block %u bytes\n", l.materialParamCount, l.materialBlockSize);
  // These two counts are read straight from fixed offsets in the file, not from the parsed layout.
  std::printf("package constants %u, samplers %u\n", view.u32(shpk::kConstantCountAt),
              view.u32(shpk::kSamplerCountAt));
  std::printf("keys %u %u %u %u, nodes %zu\n", l.keyCounts[0], l.keyCounts[1], l.keyCounts[2], l.keyCounts[3],
              l.nodesAt.size());
  for (int t = 0; t < 4; ++t) {
    // A table with a count of zero still gets a header line, marked "none", so all four tables
    // always appear.
    std::printf("key table %d:%s\n", t + 1, l.keyCounts[t] ? "" : " none");
    for (uint32_t k = 0; k < l.keyCounts[t]; ++k)
      std::printf("  key 0x%08X default 0x%08X\n", l.keyId(view, t, k), l.keyDefault(view, t, k));
  }
  const uint32_t keyWords = l.keyWords();
  for (size_t n = 0; n < l.nodesAt.size(); ++n) {
    const shpk::Node node = l.node(view, n);
    const uint32_t passes = node.passCount();
    std::printf("node %zu: passes %u\n", n, passes);
    std::printf("  keys");
    for (uint32_t k = 0; k < keyWords; ++k) {
      // The bar goes after the first keyTotal() words and marks where the node's words beyond the
      // key tables' total begin.
      if (k == l.keyTotal()) std::printf(" |");
      std::printf(" 0x%08X", node.keyValue(k));
    }
    std::printf("\n  pass by phase");
    for (uint32_t phase = 0; phase < shpk::kPhaseCount; ++phase) std::printf(" %d", int(node.passForPhase(phase)));
    std::printf("\n");
    for (uint32_t i = 0; i < passes; ++i) {
      const shpk::Node::Pass pass = node.pass(i);
      std::printf("  pass %u: vs %u ps %u\n", i, pass.vertexShader, pass.pixelShader);
    }
  }
  for (uint32_t v = 0; v < l.vertexCount; ++v) printShader(p, v, true, v);
  // Pixel shader q is entry vertexCount + q. For example, with 3 vertex shaders, ps 1 is entry 4.
  for (uint32_t q = 0; q < l.pixelCount; ++q) printShader(p, l.vertexCount + q, false, q);
}

// "vs N" or "ps N" to an entry index; false with a message when it names no shader.
bool findShader(const Package& p, const std::vector<std::string>& which, uint32_t& entry, bool& vertex,
                std::string& label) {
  // which always has two items, because both options expect exactly two values.
  vertex = which[0] == "vs";
  if (!vertex && which[0] != "ps") {
    std::fprintf(stderr, "qorinview: the shader kind must be vs or ps, not '%s'\n", which[0].c_str());
    return false;
  }
  const std::string& text = which[1];
  uint64_t number = 0;
  // At most 10 digits keeps number far below the uint64_t limit (9999999999 at most), so the range
  // test below sees the true value. Empty text fails here.
  bool digits = !text.empty() && text.size() <= 10;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) digits = false;
    else number = number * 10 + uint64_t(c - '0');
  }
  const uint32_t count = vertex ? p.layout.vertexCount : p.layout.pixelCount;
  // Sign, space or any other non-digit makes digits false, so "1x" and "-1" are rejected just like
  // out-of-range numbers.
  if (!digits || number >= count) {
    std::fprintf(stderr, "qorinview: %s has %u %s shaders; there is no %s %s\n", p.path.c_str(), count,
                 vertex ? "vertex" : "pixel", which[0].c_str(), text.c_str());
    return false;
  }
  entry = vertex ? uint32_t(number) : p.layout.vertexCount + uint32_t(number);
  label = which[0] + " " + text + " of " + p.path;
  return true;
}

// --disasm and --glsl exclude each other. With neither given, the package summary prints; with
// one, only that shader's text prints.
int runShpk(const std::vector<std::string>& args) {
  CLI::App cli{"Show what a shader package holds, disassemble a shader or show its GLSL", "qorinview shpk"};
  std::string game, name;
  std::vector<std::string> disasm, glsl;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  cli.add_option("NAME", name, "package name as materials give it, e.g. skin.shpk")->required();
  auto* d = cli.add_option("--disasm", disasm, "disassemble shader: vs|ps N")->expected(2);
  auto* g = cli.add_option("--glsl", glsl, "GLSL of shader: vs|ps N")->expected(2);
  d->excludes(g);
  if (int code = parseCommandLine(cli, args); code >= 0) return code;
  if (!useGameFolderForRun(game)) return 1;

  Package p;
  p.path = "shader/shpk/" + name;
  // kEntryNone means the archive gave no file at this path.
  if (readFile(p.path, p.bytes) == kEntryNone) {
    std::fprintf(stderr, "qorinview: cannot read %s\n", p.path.c_str());
    return 1;
  }
  // parseLayout does not fail on a short file: it sets damaged and keeps whatever fits in the
  // bytes.
  p.layout = shpk::parseLayout(p.view());

  if (disasm.empty() && glsl.empty()) {
    printPackage(p);
    if (std::fflush(stdout) != 0) return 1;
    // The summary is printed before the damage is reported, so what could be read still reaches
    // stdout, but the exit code is 1.
    if (p.layout.damaged) {
      std::fprintf(stderr, "qorinview: %s is damaged: its tables run past its %zu bytes; what lies inside is shown\n",
                   p.path.c_str(), p.bytes.size());
      return 1;
    }
    return 0;
  }

  uint32_t entry = 0;
  bool vertex = false;
  std::string label;
  // Whichever of the two options was given supplies the kind and the number.
  if (!findShader(p, disasm.empty() ? glsl : disasm, entry, vertex, label)) return 1;
  const std::vector<uint32_t> tokens = shaderTokens(p, entry, vertex);
  std::string text, error;
  if (!disasm.empty()) {
    if (!shader::disassembleTokens(tokens, text, error)) {
      std::fprintf(stderr, "qorinview: %s: %s\n", label.c_str(), error.c_str());
      return 1;
    }
  } else {
    auto translated = shader::translateShader(tokens, error);
    if (!translated) {
      std::fprintf(stderr, "qorinview: %s does not translate: %s\n", label.c_str(), error.c_str());
      return 1;
    }
    // Only the GLSL source text is printed from the translated result.
    text = shader::shaderStageSource(*translated);
  }
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

const CommandRegistration registration{"shpk", "show a shader package, disassemble a shader or show its GLSL",
                                       runShpk};

}  // namespace
}  // namespace qorin::app
