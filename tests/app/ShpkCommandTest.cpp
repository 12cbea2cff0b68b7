// The shpk command on packages our writer builds: the listing, the
// disassembly of every shader (which must assemble back to its tokens), the
// GLSL, and damaged or hostile packages.
#include <gtest/gtest.h>

#include <cstdio>

#include "TestSupport.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderTranslator.h"
#include "resource/ShpkFormat.h"
#include "tools/archive/ArchiveWriter.h"
#include "tools/demo/DemoShaders.h"
#include "tools/resource/ShpkWriter.h"

namespace qorin::test {
namespace {

// The shader models and instruction forms differ between these texts, so the package holds blobs
// of varied kinds. testPackage assembles each text into tokens before it goes into the package.
const char* const kVertexShaders[] = {
    R"(vs_3_0
dcl_position v0
dcl_texcoord v1
dcl_position o0
dcl_texcoord o1
m4x4 o0, v0, c0
mov o1, v1
)",
    R"(vs_2_0
def c200, 3, 1, 0, 0
defi i0, 2, 0, 1, 0
dcl_position v0
dcl_blendweight v1
dcl_blendindices v2
mul r0.xy, v2, c200.x
mova a0.xy, r0
mul r1, v1.x, c4[a0.x]
mad r1, v1.y, c4[a0.y], r1
rep i0
  add r1, r1, c200.y
endrep
dp4 oPos.x, v0, r1
mov oPos.yzw, v0
mov oT0, r1
)",
};

const char* const kPixelShaders[] = {
    R"(ps_3_0
dcl_texcoord v0.xy
dcl_2d s0
texld r0, v0, s0
mul_sat oC0, r0, c2
)",
    R"(ps_2_0
def c0, 0.5, 1, 0, -1
dcl t0.xy
dcl_cube s1
texld r0, t0, s1
cmp r1, r0.x, c0.x, c0.w
mad r0, r1, c0.y, r0_abs
mov oC0, r0
)",
};

// These key ids appear in the expected listing exactly as written here.
constexpr uint32_t kKeyA = 0xAAAA0001, kKeyC1 = 0xCCCC0001, kKeyC2 = 0xCCCC0002;

tools::ShpkDef testPackage() {
  tools::ShpkDef def;
  // Each shader is {tokens, constants, samplers}. The resources are filled in below, per shader.
  for (const char* text : kVertexShaders) def.vertexShaders.push_back({shader::assembleOrThrow(text), {}, {}});
  for (const char* text : kPixelShaders) def.pixelShaders.push_back({shader::assembleOrThrow(text), {}, {}});
  def.vertexShaders[0].constants = {{"g_Transform", 0x11111111, 0, 4}};
  // Resources are {name, id, register, count}. The listing prints this record as "constant
  // g_JointMatrix id 0x22222222 register c4 count 192".
  def.vertexShaders[1].constants = {{"g_JointMatrix", 0x22222222, 4, 192}, {"g_Transform", 0x11111111, 200, 1}};
  def.pixelShaders[0].constants = {{"g_Colour", 0x33333333, 2, 1}};
  def.pixelShaders[0].samplers = {{"g_SamplerDiffuse", 0x44444444, 0, 1}};
  def.pixelShaders[1].samplers = {{"g_SamplerCube", 0x55555555, 1, 1}};
  def.materialBlockSize = 32;
  def.materialParams = {{0x66666666, 0, 16}};
  def.packageConstants = {{"g_Colour", 0x33333333, 2, 1}};
  def.packageSamplers = {{"g_SamplerDiffuse", 0x44444444, 0, 1}};
  // keys[0] and keys[2] fill key tables 1 and 3 of the listing. Tables 2 and 4 stay empty, which
  // gives "keys 1 0 2 0".
  def.keys[0] = {{kKeyA, 1}};
  def.keys[2] = {{kKeyC1, 5}, {kKeyC2, 7}};
  tools::ShpkNodeDef first;
  // Only phase 2 is set, to -1. The listing shows "pass by phase 0 0 -1 0 ...", so the other
  // phases read 0.
  first.passIndices[2] = -1;
  first.passes = {{0, 0}, {1, 1}};
  tools::ShpkNodeDef second;
  second.passIndices.fill(0);
  // Only kKeyC1 is overridden, to 9. Node 1 then lists 0x00000001 0x00000009 0x00000007. Node 0
  // sets no key values, yet it lists the defaults 1, 5 and 7.
  second.keyValues = tools::nodeKeyValues(def, {{kKeyC1, 9}});
  second.passes = {{1, 0}};
  def.nodes = {first, second};
  return def;
}

class ShpkCommandTest : public ::testing::Test {
 protected:
  // Writes the packages into a fresh game folder.
  void writeGame(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& packages) {
    tools::ArchiveWriter w;
    // Every package lands under shader/shpk/, which is the prefix that the tool's messages name.
    for (const auto& [name, bytes] : packages) w.addStandard("shader/shpk/" + name, bytes);
    ASSERT_TRUE(w.write(game_.folder()));
  }
  // The command runs from cwd_, an empty folder apart from the game folder, and it names the game
  // only through --game.
  CommandResult shpk(const std::string& arguments) {
    return runCommand("cd " + cwd_.path().string() + " && " + qorinviewPath() + " shpk --game " +
                      game_.path().string() + " " + arguments);
  }
  TempDir game_, cwd_;
};

// Rebuilds, line by line, the text the tool should print for def, including the offset of every
// blob.
std::string expectedListing(const tools::ShpkDef& def, size_t fileSize) {
  std::string out;
  auto line = [&out](const char* format, auto... values) {
    char buffer[256];
    // Each line goes through a 256-byte buffer. Longer text would be cut off, but the names used
    // here are short.
    std::snprintf(buffer, sizeof buffer, format, values...);
    out += buffer;
  };
  line("shader/shpk/test.shpk: %zu bytes\n", fileSize);
  out +=
      "vertex shaders 2, pixel shaders 2\n"
      "material parameters 1, block 32 bytes\n"
      "package constants 1, samplers 1\n"
      "keys 1 0 2 0, nodes 2\n"
      "key table 1:\n"
      "  key 0xAAAA0001 default 0x00000001\n"
      "key table 2: none\n"
      "key table 3:\n"
      "  key 0xCCCC0001 default 0x00000005\n"
      "  key 0xCCCC0002 default 0x00000007\n"
      "key table 4: none\n"
      "node 0: passes 2\n"
      "  keys 0x00000001 0x00000005 0x00000007 | 0xB18FE63D 0xF43B2F35\n"
      "  pass by phase 0 0 -1 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
      "  pass 0: vs 0 ps 0\n"
      "  pass 1: vs 1 ps 1\n"
      "node 1: passes 1\n"
      "  keys 0x00000001 0x00000009 0x00000007 | 0xB18FE63D 0xF43B2F35\n"
      "  pass by phase 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
      "  pass 0: vs 1 ps 0\n";
  // Blobs follow one another: vertex blobs carry a 4-byte prefix.
  uint32_t offset = 0;
  auto shader = [&](const char* kind, size_t n, const tools::ShpkShaderDef& s, uint32_t prefix) {
    // Worked example: a vertex shader of 30 tokens takes 4 + 120 = 124 bytes. The next blob then
    // starts at 0x7C.
    uint32_t size = prefix + uint32_t(s.tokens.size() * 4);
    line("%s %zu: blob %u bytes at 0x%X, constants %zu, samplers %zu\n", kind, n, size, offset, s.constants.size(),
         s.samplers.size());
    for (const auto& c : s.constants)
      line("  constant %s id 0x%08X register c%u count %u\n", c.name.c_str(), c.id, c.reg, c.count);
    for (const auto& c : s.samplers)
      line("  sampler %s id 0x%08X register s%u count %u\n", c.name.c_str(), c.id, c.reg, c.count);
    // One offset runs on through all the vertex shaders and then all the pixel shaders, so ps 0
    // starts right after the last vertex blob.
    offset += size;
  };
  // Vertex blobs get the 4-byte prefix in their size; pixel blobs get none.
  for (size_t i = 0; i < def.vertexShaders.size(); ++i) shader("vs", i, def.vertexShaders[i], 4);
  for (size_t i = 0; i < def.pixelShaders.size(); ++i) shader("ps", i, def.pixelShaders[i], 0);
  return out;
}

TEST_F(ShpkCommandTest, ListsCountsKeysNodesAndResources) {
  const tools::ShpkDef def = testPackage();
  const std::vector<uint8_t> bytes = tools::writeShpk(def);
  writeGame({{"test.shpk", bytes}});
  CommandResult r = shpk("test.shpk");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expectedListing(def, bytes.size()));
  EXPECT_EQ(r.err, "");
}

TEST_F(ShpkCommandTest, EveryShaderDisassemblesToTextThatAssemblesBack) {
  const tools::ShpkDef def = testPackage();
  writeGame({{"test.shpk", tools::writeShpk(def)}});
  for (const char* kind : {"vs", "ps"}) {
    // "vs" walks the vertex shaders and any other kind the pixel shaders; only "vs" and "ps" are
    // passed here.
    const auto& shaders = std::string(kind) == "vs" ? def.vertexShaders : def.pixelShaders;
    for (size_t n = 0; n < shaders.size(); ++n) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      CommandResult r = shpk("test.shpk --disasm " + std::string(kind) + " " + std::to_string(n));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      std::vector<uint32_t> tokens;
      std::string error;
      // Disassembly passes only if the text assembles back to the very tokens that went into the
      // package.
      ASSERT_TRUE(shader::assembleShader(r.out, tokens, error)) << error << "\n" << r.out;
      EXPECT_EQ(tokens, shaders[n].tokens) << r.out;

      r = shpk("test.shpk --glsl " + std::string(kind) + " " + std::to_string(n));
      ASSERT_EQ(r.exitCode, 0) << r.err;
      // The expected GLSL comes from translating the same tokens in-process, so the command must
      // print exactly what shaderStageSource makes.
      auto translated = shader::translateShader(shaders[n].tokens, error);
      ASSERT_TRUE(translated) << error;
      EXPECT_EQ(r.out, shader::shaderStageSource(*translated));
      // rfind at position 0 returning 0 means the output begins with the version line.
      EXPECT_EQ(r.out.rfind("#version 450 core\n", 0), 0u);
    }
  }
}

struct ErrorCase {
  const char* name;
  std::string arguments;
  std::string message;
};

TEST_F(ShpkCommandTest, BadRequestsFailWithAClearMessage) {
  tools::ShpkDef def = testPackage();
  // A pixel shader whose blob is not bytecode the decoder understands.
  def.pixelShaders.push_back({{0xFFFF0300, 0x12345678, 0x0000FFFF}, {}, {}});
  writeGame({{"test.shpk", tools::writeShpk(def)}});
  const ErrorCase cases[] = {
      {"missing package", "missing.shpk", "qorinview: cannot read shader/shpk/missing.shpk\n"},
      {"vertex shader past the end", "test.shpk --disasm vs 2",
       "qorinview: shader/shpk/test.shpk has 2 vertex shaders; there is no vs 2\n"},
      {"not a number", "test.shpk --glsl ps x1",
       "qorinview: shader/shpk/test.shpk has 3 pixel shaders; there is no ps x1\n"},
      {"unknown kind", "test.shpk --disasm gs 0", "qorinview: the shader kind must be vs or ps, not 'gs'\n"},
      {"damaged bytecode, disassembly", "test.shpk --disasm ps 2",
       "qorinview: ps 2 of shader/shpk/test.shpk: instruction 0 (unknown opcode 22136) at token 1"},
      {"damaged bytecode, GLSL", "test.shpk --glsl ps 2",
       "qorinview: ps 2 of shader/shpk/test.shpk does not translate: instruction 0 (unknown opcode 22136) at token 1"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommandResult r = shpk(c.arguments);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // Only the start of stderr is compared, so the bytecode cases may add more after the part
    // shown.
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message);
  }
  // Asking for both --disasm and --glsl in one run is refused, and nothing is printed.
  CommandResult r = shpk("test.shpk --disasm vs 0 --glsl vs 0");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
}

TEST_F(ShpkCommandTest, DamagedPackagesShowWhatLiesInsideTheirBytes) {
  const tools::ShpkDef def = testPackage();
  const std::vector<uint8_t> whole = tools::writeShpk(def);
  // The nodes follow the header, the shader entries (16 bytes and 16 per
  // resource each), one material parameter, two package resources, three
  // keys and 8 spare bytes; the first node has 5 key words and 2 passes.
  size_t nodesAt = 72 + 8 + 2 * 16 + 3 * 8 + 8;
  for (const auto* list : {&def.vertexShaders, &def.pixelShaders})
    for (const auto& s : *list) nodesAt += 16 + 16 * (s.constants.size() + s.samplers.size());
  // 304 + 8 + 16 + 20 + 24 = 372. The first node's 5 key words and 2 passes sit inside this count.
  const size_t secondNodeAt = nodesAt + 8 + 16 + 5 * 4 + 2 * 12;
  // The cut keeps 20 bytes of the second node, so only the first node can be read whole.
  std::vector<uint8_t> cutTables(whole.begin(), whole.begin() + secondNodeAt + 20);
  // The last 8 bytes belong to ps 1's blob, the last one written. The earlier blobs stay whole.
  std::vector<uint8_t> cutBlob(whole.begin(), whole.end() - 8);
  std::vector<uint8_t> hostile = whole;
  // 72 + 16 + 4 = 92. Filling all four bytes with 0xF0 makes the name offset point far past the
  // end of the file.
  const uint32_t nameAt = 72 + 16 + 4;  // vs 0's first constant record, name offset
  for (int i = 0; i < 4; ++i) hostile[nameAt + i] = 0xF0;
  // Only 40 bytes remain, less than the 72 bytes of nodesAt's first term, and the listing then
  // reports 0 vertex and 0 pixel shaders.
  std::vector<uint8_t> header(whole.begin(), whole.begin() + 40);
  writeGame({{"cut.shpk", cutTables}, {"blob.shpk", cutBlob}, {"hostile.shpk", hostile}, {"header.shpk", header}});

  CommandResult r = shpk("cut.shpk");
  EXPECT_EQ(r.exitCode, 1);
  // The listing counts only the node it could read, reports it in full and then fails.
  EXPECT_NE(r.out.find("keys 1 0 2 0, nodes 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  pass 1: vs 1 ps 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("node 1:"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("shader/shpk/cut.shpk is damaged"), std::string::npos) << r.err;
  // The blobs lie past the cut: nothing to disassemble, and nothing read outside.
  r = shpk("cut.shpk --disasm vs 0");
  EXPECT_EQ(r.exitCode, 1);
  // vs 0's blob lies past the cut, so the blob read is empty and decoding stops at the first
  // token.
  EXPECT_EQ(r.err, "qorinview: vs 0 of shader/shpk/cut.shpk: no version token\n");

  // A blob cut short: the shaders before it are whole, it has lost its end.
  r = shpk("blob.shpk --disasm vs 1");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(shader::assembleOrThrow(r.out), def.vertexShaders[1].tokens);
  r = shpk("blob.shpk --glsl ps 1");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("runs past the end of the shader"), std::string::npos) << r.err;

  r = shpk("hostile.shpk");
  // A name outside the file is reported in the listing, and the exit code stays 0.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("  constant (name outside the file) id 0x11111111 register c0 count 4\n"), std::string::npos)
      << r.out;

  r = shpk("header.shpk");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("vertex shaders 0, pixel shaders 0\n"), std::string::npos) << r.out;
  r = shpk("header.shpk --disasm vs 0");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "qorinview: shader/shpk/header.shpk has 0 vertex shaders; there is no vs 0\n");
}

// The demo game's packages: every shader disassembles to text that our
// assembler turns back into the package's own tokens, and translates.
TEST(ShpkCommandDemo, EveryDemoShaderRoundTrips) {
  TempDir game;
  demo::DemoArchive archive;
  demo::addShaderPackages(archive);
  ASSERT_TRUE(archive.writer.write(game.folder()));
  const std::string command = qorinviewPath() + " shpk --game " + game.path().string() + " ";
  for (const char* name : {"character.shpk", "skin.shpk", "hair.shpk"}) {
    SCOPED_TRACE(name);
    // The raw package bytes come from the tool's cat command. Parsing them here with parseLayout
    // gives each blob's tokens without the shpk command.
    CommandResult r = runCommand(qorinviewPath() + " cat --game " + game.path().string() + " shader/shpk/" + name);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<uint8_t> bytes(r.out.begin(), r.out.end());
    const shpk::Layout layout = shpk::parseLayout(ByteView(bytes.data(), bytes.size()));
    ASSERT_FALSE(layout.damaged);
    ASSERT_GT(layout.vertexCount, 0u);
    ASSERT_GT(layout.pixelCount, 0u);
    r = runCommand(command + name);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (uint32_t entry = 0; entry < layout.entries.size(); ++entry) {
      // The entries list the vertex shaders first. Entry n of the pixel shaders is entry
      // vertexCount + n.
      const bool vertex = entry < layout.vertexCount;
      const std::string which =
          std::string(vertex ? "vs " : "ps ") + std::to_string(vertex ? entry : entry - layout.vertexCount);
      SCOPED_TRACE(which);
      const shpk::Entry& e = layout.entries[entry];
      const uint32_t prefix = vertex ? shpk::kVertexBlobPrefix : 0;
      // The vertex blob's prefix is not part of the tokens, so the token count is (blobSize -
      // prefix) / 4.
      std::vector<uint32_t> tokens((e.blobSize - prefix) / 4);
      for (size_t i = 0; i < tokens.size(); ++i)
        tokens[i] = ByteView(bytes.data(), bytes.size()).u32(layout.blobArea + e.blobOffset + prefix + 4 * i);

      r = runCommand(command + name + " --disasm " + which);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      std::vector<uint32_t> again;
      std::string error;
      ASSERT_TRUE(shader::assembleShader(r.out, again, error)) << error << "\n" << r.out;
      EXPECT_EQ(again, tokens) << r.out;
      r = runCommand(command + name + " --glsl " + which);
      EXPECT_EQ(r.exitCode, 0) << r.err;
    }
  }
}

}  // namespace
}  // namespace qorin::test
