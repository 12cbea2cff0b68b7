// qorinview shade --vs FILE --ps FILE [--vsconst R=x,y,z,w]... [--psconst ...]
// [--vsint R=a,b,c,d]... [--psint ...] [--vsbool R=0|1]... [--psbool ...]
// [--tex S=FILE.tex]... [--size WxH] --out FILE.png
//
// Runs one shader pair alone on a headless device: one quad over the whole
// target (a cleared 8-bit RGBA texture, culling, depth and blending off)
// whose corners carry known positions, texture coordinates and colours, then
// writes the target as a PNG. FILE is bytecode (.bin) or assembly (.asm).
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "export/PngPicture.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Trace.h"
#include "platform/gfx/Device.h"
#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderTranslator.h"
#include "resource/CQorinTxture.h"
#include "resource/ResourceDevice.h"

namespace qorin::app {
namespace {

using namespace gfx;

// Used on both sides when --size is absent; kMaxSize caps each side.
constexpr uint32_t kDefaultSize = 64;
constexpr uint32_t kMaxSize = 4096;
// Shader and texture files larger than this are not shaders or textures we draw.
constexpr uintmax_t kMaxFileBytes = 64u << 20;

// Prints the message and returns false, so each parsing and setup helper can end with return
// fail(...).
bool fail(const std::string& message) {
  std::fprintf(stderr, "qorinview: %s\n", message.c_str());
  return false;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::error_code ec;
  // The size is checked before anything is allocated, so a file over 64 MiB is refused without
  // being read.
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read " + path);
  if (size > kMaxFileBytes) return fail(path + " is too large");
  std::ifstream in(path, std::ios::binary);
  bytes.resize(size_t(size));
  // A read that delivers fewer bytes than the reported size fails the stream and is reported as
  // unreadable.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
    return fail("cannot read " + path);
  }
  return true;
}

bool endsWith(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Bytecode from a .bin file (little-endian tokens) or a .asm file.
bool loadTokens(const std::string& path, std::vector<uint32_t>& tokens) {
  std::vector<uint8_t> bytes;
  // The extension alone picks the format, and it is checked before the file is opened.
  if (!endsWith(path, ".bin") && !endsWith(path, ".asm")) {
    return fail(path + ": a shader file is bytecode (.bin) or assembly (.asm)");
  }
  if (!readWholeFile(path, bytes)) return false;
  if (endsWith(path, ".asm")) {
    std::string error;
    if (!shader::assembleShader(std::string(bytes.begin(), bytes.end()), tokens, error)) {
      return fail(path + ": " + error);
    }
    return true;
  }
  // Bytecode must be a whole number of 4-byte tokens; a 10-byte file fails.
  if (bytes.size() % 4) return fail(path + " is not a whole number of 32-bit tokens");
  tokens.resize(bytes.size() / 4);
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Little-endian assembly: the bytes 01 00 00 00 give token 1.
    tokens[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                uint32_t(bytes[4 * i + 3]) << 24;
  }
  return true;
}

bool parseNumber(const std::string& text, uint32_t& value) {
  // Only decimal digits are accepted, so a sign or space fails. At most nine digits keeps the
  // value at or below 999,999,999, well inside uint32_t.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + uint32_t(c - '0');
  }
  return true;
}

// "R=v0,v1,..." with exactly `count` values, each read by `convert`.
template <typename T, typename Convert>
bool parseAssignment(const std::string& option, const std::string& text, size_t count, uint32_t& reg,
                     std::vector<T>& values, Convert convert) {
  const size_t equals = text.find('=');
  // The register number is everything before the first '='; "c4=1" fails here because of the
  // letter.
  if (equals == std::string::npos || !parseNumber(text.substr(0, equals), reg)) {
    return fail(option + " " + text + ": expected R=" + (count == 1 ? "value" : "values separated by commas"));
  }
  values.clear();
  std::string rest = text.substr(equals + 1);
  size_t at = 0;
  while (true) {
    // Items are split on commas and each is passed to convert, even when empty. All three
    // converters reject an empty item, so "1,2,,4" or a trailing comma fails.
    const size_t comma = rest.find(',', at);
    const std::string item = rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    T value{};
    if (!convert(item, value)) return fail(option + " " + text + ": '" + item + "' is not a valid value");
    values.push_back(value);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // The count is checked only after every item has parsed: "0=1,2,3" for a float constant fails
  // with "expected 4 values".
  if (values.size() != count) {
    return fail(option + " " + text + ": expected " + std::to_string(count) + " value" + (count == 1 ? "" : "s"));
  }
  return true;
}

bool toFloat(const std::string& text, float& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtof(text.c_str(), &end);
  // The whole text must be consumed, so "1.5f" or "1.5 " is refused.
  return end == text.c_str() + text.size();
}

bool toInt(const std::string& text, int32_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // The result is checked against the int32 limits because long can be wider than 32 bits.
  if (end != text.c_str() + text.size() || v < INT32_MIN || v > INT32_MAX) return false;
  value = int32_t(v);
  return true;
}

bool toBool(const std::string& text, int32_t& value) {
  // Only "0" and "1" are accepted, stored as 0 or 1.
  if (text != "0" && text != "1") return false;
  value = text == "1";
  return true;
}

// The raw option texts as the command line gave them; each repeatable option collects one string
// per use.
struct Options {
  std::string vs, ps, out, size;
  std::vector<std::string> vsConst, psConst, vsInt, psInt, vsBool, psBool, tex;
};

// One constant option, checked before any device is made.
struct ConstantSetting {
  // kind decides which vector is filled: floats holds four values for the float kinds, and ints
  // holds four for the integer kinds or one for the boolean kinds.
  enum Kind { VsFloat, PsFloat, VsInt, PsInt, VsBool, PsBool } kind = VsFloat;
  uint32_t reg = 0;
  std::vector<float> floats;
  std::vector<int32_t> ints;
};

bool parseConstants(const Options& o, std::vector<ConstantSetting>& settings) {
  struct Group {
    const char* option;
    const std::vector<std::string>* texts;
    ConstantSetting::Kind kind;
    uint32_t registers;
  };
  // The register files of vs_3_0 and ps_3_0.
  const Group groups[] = {
      {"--vsconst", &o.vsConst, ConstantSetting::VsFloat, 256}, {"--psconst", &o.psConst, ConstantSetting::PsFloat, 224},
      {"--vsint", &o.vsInt, ConstantSetting::VsInt, 16},        {"--psint", &o.psInt, ConstantSetting::PsInt, 16},
      {"--vsbool", &o.vsBool, ConstantSetting::VsBool, 16},     {"--psbool", &o.psBool, ConstantSetting::PsBool, 16},
  };
  // Settings are gathered group by group in the table's order, and in command-line order within a
  // group.
  for (const Group& g : groups) {
    for (const std::string& text : *g.texts) {
      ConstantSetting setting;
      setting.kind = g.kind;
      const bool isFloat = g.kind == ConstantSetting::VsFloat || g.kind == ConstantSetting::PsFloat;
      const bool isBool = g.kind == ConstantSetting::VsBool || g.kind == ConstantSetting::PsBool;
      // Integer and boolean constants both go into ints, but a boolean takes one value and uses
      // toBool, while an integer takes four and uses toInt.
      const bool ok = isFloat ? parseAssignment(g.option, text, 4, setting.reg, setting.floats, toFloat)
                              : parseAssignment(g.option, text, isBool ? 1 : 4, setting.reg, setting.ints,
                                                isBool ? toBool : toInt);
      if (!ok) return false;
      // The register is checked after its values have parsed: "--psconst 224=0,0,0,1" fails here,
      // but 223 passes.
      if (setting.reg >= g.registers) return fail(std::string(g.option) + " " + text + ": register out of range");
      settings.push_back(std::move(setting));
    }
  }
  return true;
}

bool setConstants(Device* device, const std::vector<ConstantSetting>& settings) {
  for (const ConstantSetting& s : settings) {
    // Each setting writes exactly one register (count 1), four floats or ints or a single boolean.
    // The initial error value is kept only if no case matches.
    HRESULT hr = D3DERR_INVALIDCALL;
    switch (s.kind) {
      case ConstantSetting::VsFloat: hr = device->SetVertexShaderConstantF(s.reg, s.floats.data(), 1); break;
      case ConstantSetting::PsFloat: hr = device->SetPixelShaderConstantF(s.reg, s.floats.data(), 1); break;
      case ConstantSetting::VsInt: hr = device->SetVertexShaderConstantI(s.reg, s.ints.data(), 1); break;
      case ConstantSetting::PsInt: hr = device->SetPixelShaderConstantI(s.reg, s.ints.data(), 1); break;
      case ConstantSetting::VsBool: hr = device->SetVertexShaderConstantB(s.reg, s.ints.data(), 1); break;
      case ConstantSetting::PsBool: hr = device->SetPixelShaderConstantB(s.reg, s.ints.data(), 1); break;
    }
    if (FAILED(hr)) return fail("constant register " + std::to_string(s.reg) + " could not be set");
  }
  return true;
}

// Each --tex S=FILE.tex, read before any device is made: stage S is 0 to 15
// for the pixel shader's samplers, 257 to 260 for the vertex shader's 0 to 3.
struct TextureSetting {
  uint32_t stage = 0;
  std::string path;
  std::vector<uint8_t> bytes;
};

bool parseTextures(const Options& o, std::vector<TextureSetting>& settings) {
  for (const std::string& t : o.tex) {
    const size_t equals = t.find('=');
    TextureSetting setting;
    if (equals == std::string::npos || !parseNumber(t.substr(0, equals), setting.stage)) {
      return fail("--tex " + t + ": expected S=FILE.tex");
    }
    // Stages 0 to 15 and the four vertex sampler stages are allowed; for example, 16 is refused
    // and 258 is accepted.
    if (setting.stage >= 16 && (setting.stage < D3DVERTEXTEXTURESAMPLER0 || setting.stage > D3DVERTEXTEXTURESAMPLER3)) {
      return fail("--tex " + t + ": no sampler stage " + std::to_string(setting.stage));
    }
    setting.path = t.substr(equals + 1);
    // The file is read now, so a missing or oversized texture fails before any device exists.
    if (!readWholeFile(setting.path, setting.bytes)) return false;
    settings.push_back(std::move(setting));
  }
  return true;
}

// The textures made from the files as the viewer makes them, filtered linearly.
bool setTextures(Device* device, std::vector<TextureSetting>& settings,
                 std::vector<std::unique_ptr<CQorinTxture>>& textures) {
  for (TextureSetting& setting : settings) {
    auto texture = std::make_unique<CQorinTxture>();
    // The bytes are moved into the texture, so the setting's bytes are empty afterwards.
    texture->setData(std::move(setting.bytes));
    // No texture object means the bytes could not be made into a texture.
    BaseTexture* made = texture->getTexture();
    if (!made) return fail(setting.path + " is not a texture that can be drawn with");
    if (FAILED(device->SetTexture(setting.stage, made))) {
      return fail("no sampler stage " + std::to_string(setting.stage));
    }
    device->SetSamplerState(setting.stage, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(setting.stage, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    // textures owns every texture made here and must stay alive through the draw; runShade clears
    // it only after unbinding the stages.
    textures.push_back(std::move(texture));
  }
  return true;
}

// The shader of a file, translated first so a failure names the instruction
// at fault.
bool translateFile(const std::string& path, bool vertex, std::vector<uint32_t>& tokens) {
  if (!loadTokens(path, tokens)) return false;
  std::string error;
  // The translation result is used only to check the stage; the original tokens are what later
  // creates the shader on the device.
  auto translated = shader::translateShader(tokens, error);
  if (!translated) return fail(path + " does not translate: " + error);
  const bool isVertex = translated->stage == shader::ShaderStage::Vertex;
  // A pixel shader given as --vs, or a vertex shader given as --ps, fails here with both stages
  // named.
  if (isVertex != vertex) {
    return fail(path + " is a " + (isVertex ? "vertex" : "pixel") + " shader, not a " +
                (vertex ? "vertex" : "pixel") + " shader");
  }
  return true;
}

// Laid out as 16 bytes of position, 8 of uv at offset 16 and 4 of colour at offset 24, giving a
// 28-byte stride that matches the declaration below.
struct QuadVertex {
  float position[4];
  float uv[2];
  uint8_t colour[4];
};

bool drawQuad(Device* device, VertexShader* vs, PixelShader* ps) {
  // Clip-space corners at z 0.5 and w 1: top-left red with uv (0,0), top-right green, bottom-left
  // blue, and bottom-right white with uv (1,1).
  const QuadVertex vertices[4] = {
      {{-1, 1, 0.5f, 1}, {0, 0}, {255, 0, 0, 255}},
      {{1, 1, 0.5f, 1}, {1, 0}, {0, 255, 0, 255}},
      {{-1, -1, 0.5f, 1}, {0, 1}, {0, 0, 255, 255}},
      {{1, -1, 0.5f, 1}, {1, 1}, {255, 255, 255, 255}},
  };
  // Two triangles, 0-1-2 and 2-1-3, sharing the 1-2 diagonal; culling is off, so their winding
  // does not matter.
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
      {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
      {0, 24, D3DDECLTYPE_UBYTE4N, 0, D3DDECLUSAGE_COLOR, 0},
      D3DDECL_END,
  };
  RefPtr<VertexBuffer> vb;
  RefPtr<IndexBuffer> ib;
  RefPtr<VertexDeclaration> declaration;
  void* bits = nullptr;
  if (FAILED(device->CreateVertexBuffer(sizeof vertices, 0, 0, D3DPOOL_DEFAULT, vb.put())) ||
      FAILED(vb->Lock(0, 0, &bits, 0))) {
    return fail("the quad's vertex buffer could not be made");
  }
  std::memcpy(bits, vertices, sizeof vertices);
  vb->Unlock();
  if (FAILED(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, ib.put())) ||
      FAILED(ib->Lock(0, 0, &bits, 0))) {
    return fail("the quad's index buffer could not be made");
  }
  std::memcpy(bits, indices, sizeof indices);
  ib->Unlock();
  if (FAILED(device->CreateVertexDeclaration(elements, declaration.put()))) {
    return fail("the quad's vertex declaration could not be made");
  }
  device->SetVertexShader(vs);
  device->SetPixelShader(ps);
  device->SetVertexDeclaration(declaration.get());
  device->SetStreamSource(0, vb.get(), 0, sizeof(QuadVertex));
  device->SetIndices(ib.get());

  // The device traces why a pair does not link; the message carries it.
  std::string traced;
  // Only lines traced during the draw are captured, each stripped of line endings and joined with
  // "; ".
  setTraceSink([&traced](std::string_view line) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!traced.empty()) traced += "; ";
    traced += text;
  });
  device->BeginScene();
  // Four vertices starting at 0 and two triangles starting at index 0.
  HRESULT hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
  device->EndScene();
  // The sink is cleared right after the draw because it holds a reference to the local traced,
  // which goes away when this function returns.
  setTraceSink({});
  if (FAILED(hr)) return fail("the shader pair does not link" + (traced.empty() ? "" : ": " + traced));
  return true;
}

bool parseSize(const std::string& text, uint32_t& width, uint32_t& height) {
  // Empty text keeps 64x64. Only a lowercase 'x' separates here, so "128x32" gives 128 by 32,
  // while "128X32", "0x5" and "5000x10" fail.
  width = height = kDefaultSize;
  if (text.empty()) return true;
  const size_t x = text.find('x');
  if (x == std::string::npos || !parseNumber(text.substr(0, x), width) || !parseNumber(text.substr(x + 1), height) ||
      width == 0 || height == 0 || width > kMaxSize || height > kMaxSize) {
    return fail("--size " + text + ": expected WxH, each from 1 to " + std::to_string(kMaxSize));
  }
  return true;
}

int runShade(const std::vector<std::string>& args) {
  CLI::App cli{"Draw one quad with a vertex and pixel shader pair and write it as a PNG", "qorinview shade"};
  Options o;
  cli.add_option("--vs", o.vs, "vertex shader: bytecode (.bin) or assembly (.asm)")->required();
  cli.add_option("--ps", o.ps, "pixel shader: bytecode (.bin) or assembly (.asm)")->required();
  auto repeated = [&](const char* name, std::vector<std::string>& into, const char* help) {
    cli.add_option(name, into, help)->allow_extra_args(false);
  };
  repeated("--vsconst", o.vsConst, "vertex shader float constant R=x,y,z,w");
  repeated("--psconst", o.psConst, "pixel shader float constant R=x,y,z,w");
  repeated("--vsint", o.vsInt, "vertex shader integer constant R=a,b,c,d");
  repeated("--psint", o.psInt, "pixel shader integer constant R=a,b,c,d");
  repeated("--vsbool", o.vsBool, "vertex shader boolean constant R=0|1");
  repeated("--psbool", o.psBool, "pixel shader boolean constant R=0|1");
  repeated("--tex", o.tex, "texture on a sampler stage S=FILE.tex");
  cli.add_option("--size", o.size, "target size WxH (default 64x64)");
  cli.add_option("--out", o.out, "PNG file to write")->required();
  if (int code = parseCommandLine(cli, args); code >= 0) return code;

  uint32_t width = 0, height = 0;
  std::vector<uint32_t> vsTokens, psTokens;
  std::vector<ConstantSetting> constants;
  std::vector<TextureSetting> textureFiles;
  // Everything that comes from files or text is checked before a device is made. Evaluation stops
  // at the first failure, whose helper has already printed why.
  if (!parseSize(o.size, width, height) || !translateFile(o.vs, true, vsTokens) ||
      !translateFile(o.ps, false, psTokens) || !parseConstants(o, constants) || !parseTextures(o, textureFiles)) {
    return 1;
  }

  std::string error;
  RefPtr<Device> device = createHeadlessDevice(width, height, &error);
  if (!device) {
    fail("no device could be made: " + error);
    return 1;
  }
  Device* d = device.get();
  RefPtr<VertexShader> vs;
  RefPtr<PixelShader> ps;
  RefPtr<Texture> target;
  RefPtr<Surface> surface;
  if (FAILED(d->CreateVertexShader(vsTokens, vs.put())) || FAILED(d->CreatePixelShader(psTokens, ps.put()))) {
    fail("the shaders could not be made on the device");
    return 1;
  }
  // A render-target texture of the requested size; its level 0 surface is bound as target 0 and
  // later read back.
  if (FAILED(d->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                              target.put())) ||
      FAILED(target->GetSurfaceLevel(0, surface.put())) || FAILED(d->SetRenderTarget(0, surface.get()))) {
    fail("the target could not be made");
    return 1;
  }
  // With no depth buffer, no depth test or write, no culling and no blending, each covered pixel
  // takes the pixel shader's output as it is. The clear to 0x00000000 leaves uncovered pixels
  // transparent black.
  d->SetDepthStencilSurface(nullptr);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);

  // Textures are made the way the viewer makes them, on this device.
  setResourceDevice(d);
  std::vector<std::unique_ptr<CQorinTxture>> textures;
  const bool drawn =
      setConstants(d, constants) && setTextures(d, textureFiles, textures) && drawQuad(d, vs.get(), ps.get());
  PixelImage image;
  // Reads back only if every step of the draw succeeded.
  const bool read = drawn && SUCCEEDED(d->ReadSurfacePixels(surface.get(), image));
  // Every stage that parseTextures allows is unbound before the textures are destroyed and the
  // resource device is reset.
  for (uint32_t s = 0; s < 16; ++s) d->SetTexture(s, nullptr);
  for (uint32_t s = 0; s < 4; ++s) d->SetTexture(D3DVERTEXTEXTURESAMPLER0 + s, nullptr);
  textures.clear();
  setResourceDevice(nullptr);
  // A failed draw has already printed its reason in the helper that failed.
  if (!drawn) return 1;
  if (!read) {
    fail("the target could not be read back");
    return 1;
  }
  const std::vector<uint8_t> rgba = image.toRGBA8();
  // Alpha is kept, so pixels the quad does not cover stay transparent in the PNG.
  const std::vector<uint8_t> png = exporter::encodePngPicture(rgba.data(), int(width), int(height), true);
  if (png.empty()) error = "the picture could not be encoded as PNG";
  // error is filled either by the encode check above or by writeFileAtomically.
  if (png.empty() || !writeFileAtomically(o.out, png, error)) {
    fail(error);
    return 1;
  }
  return 0;
}

const CommandRegistration registration{"shade", "draw one quad with a shader pair and write it as a PNG", runShade};

}  // namespace
}  // namespace qorin::app
