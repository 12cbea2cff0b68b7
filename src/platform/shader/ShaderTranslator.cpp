/*
 * Decodes Direct3D 9 bytecode into a TranslatedShader and assembles GLSL 4.50 sources from the
 * pieces each translation keeps in its Detail. linkShaderPair matches the pixel shader's varyings
 * to the vertex shader's by usage and usage index, declares one vec4 per matched semantic, and
 * gives unmatched inputs Direct3D's value for an unwritten output. shaderStageSource does the same
 * for one stage on its own. Both build main() in the same order: the vertex stage runs qmain()
 * before copying registers out, while the pixel stage copies inputs into registers before qmain().
 */
#include "platform/shader/ShaderTranslator.h"

#include "platform/shader/GlslTranslator.h"
#include "platform/shader/ShaderCodec.h"
#include "platform/shader/TranslatedShaderDetail.h"
#include "platform/shader/UnwrittenVaryings.h"

namespace qorin::shader {

std::shared_ptr<const TranslatedShader> translateShader(std::span<const uint32_t> tokens, std::string& error) {
  ShaderProgram program;
  // A decode failure returns null with the decoder's message in error, so the translator never
  // sees a partly decoded program.
  if (!decodeShader(tokens, program, error)) return nullptr;
  return translateDecodedProgram(program, error);
}

namespace {

// Linear search that returns the first slot with that semantic, or null. The pointer is into slots
// and stays valid only while that vector is unchanged.
const VaryingSlot* findSlot(const std::vector<VaryingSlot>& slots, uint8_t usage, uint8_t usageIndex) {
  for (const VaryingSlot& slot : slots)
    if (slot.usage == usage && slot.usageIndex == usageIndex) return &slot;
  return nullptr;
}

// Letters come out in component order: mask 5 (binary 0101) gives "xz", and mask 0 gives an empty
// string.
std::string maskLetters(uint8_t mask) {
  std::string letters;
  for (int c = 0; c < 4; ++c)
    if (mask & (1 << c)) letters += "xyzw"[c];
  return letters;
}

// Both sides take the same letters, so only the masked components change: target "r0", value
// "qv5_0" and mask 3 give "  r0.xy = (qv5_0).xy;". The parentheses let value be any expression,
// such as a vec4(...) constructor.
std::string maskedCopy(const std::string& target, const std::string& value, uint8_t mask) {
  if (mask == 0xF) return "  " + target + " = " + value + ";\n";
  std::string letters = maskLetters(mask);
  return "  " + target + "." + letters + " = (" + value + ")." + letters + ";\n";
}

// Each sampler with its GLSL type and the function giving the components of
// a coordinate register that type reads.
std::string samplerDeclarations(const std::vector<SamplerBinding>& samplers) {
  std::string text;
  for (const SamplerBinding& s : samplers) {
    // Any kind that is neither Cube nor Volume is declared as sampler2D.
    const char* type = s.kind == SamplerKind::Cube ? "samplerCube" : s.kind == SamplerKind::Volume ? "sampler3D" : "sampler2D";
    const char* coordinate = s.kind == SamplerKind::Texture2D ? "vec2" : "vec3";
    const char* components = s.kind == SamplerKind::Texture2D ? "xy" : "xyz";
    std::string name = samplerName(s.unit);
    text += "layout(binding = " + std::to_string(s.unit) + ") uniform " + type + " " + name + ";\n";
    // The _at helper narrows the vec4 coordinate register to what the type reads (xy for 2D, xyz
    // otherwise), so a sampler retyped by the bound texture needs no change in the translated
    // body.
    text += std::string(coordinate) + " " + name + "_at(vec4 c) { return c." + components + "; }\n";
  }
  return text;
}

// Copies the declared list and retypes each sampler whose unit appears in boundTextures; when a
// unit appears more than once, the last entry wins. Units the shader does not declare are ignored,
// so the list never grows.
std::vector<SamplerBinding> samplersAsBound(const std::vector<SamplerBinding>& declared,
                                            std::span<const SamplerBinding> boundTextures) {
  std::vector<SamplerBinding> samplers = declared;
  for (SamplerBinding& s : samplers)
    for (const SamplerBinding& bound : boundTextures)
      if (bound.unit == s.unit) s.kind = bound.kind;
  return samplers;
}

// The vertex input a texture-space position reads, declared here when the
// shader has no such input (at the first free location).
std::string texcoordPosition(const TranslatedShader& vertex, uint8_t usageIndex, std::string& declaration,
                             std::vector<AttributeBinding>& attributes) {
  int location = -1;
  uint32_t used = 0;
  for (const AttributeBinding& a : vertex.inputs) {
    // Bit set of the locations 0 to 31 that the shader's inputs take, used to find a free one.
    if (a.location >= 0 && a.location < 32) used |= 1u << a.location;
    if (a.usage == kUsageTexCoord && a.usageIndex == usageIndex && location < 0) location = a.location;
  }
  // No matching input: the lowest free location is taken, searching no further than 15. Inputs at
  // 0, 1 and 3 give location 2, "layout(location = 2) in vec4 qa2;", and an attribute entry so the
  // device feeds it.
  if (location < 0) {
    location = 0;
    while (location < 15 && (used & (1u << location))) ++location;
    declaration = "layout(location = " + std::to_string(location) + ") in vec4 qa" + std::to_string(location) + ";\n";
    attributes.push_back({kUsageTexCoord, usageIndex, location});
  }
  // Rows are read back from the first one the device writes, which is the
  // texture's first row (v = 0): v runs the way y does in clip space here,
  // and there is no Direct3D half-pixel shift, so texel centres fall on
  // pixel centres.
  const std::string at = "qa" + std::to_string(location);
  // Maps u and v from 0..1 to clip space -1..1: u = 0.25 gives x = -0.5.
  return "  gl_Position = vec4(" + at + ".xy * 2.0 - 1.0, 0.5, 1.0);\n";
}

}  // namespace

bool linkShaderPair(const TranslatedShader& vertex, const TranslatedShader& pixel, LinkedShaderPair& out,
                    std::string& error, std::span<const SamplerBinding> boundTextures, PositionSource position) {
  // Both stages must match and carry translator detail; a TranslatedShader not made by
  // translateShader has none.
  if (vertex.stage != ShaderStage::Vertex || pixel.stage != ShaderStage::Pixel || !vertex.detail || !pixel.detail) {
    error = "a vertex and a pixel shader are needed";
    return false;
  }
  const TranslatedShader::Detail& vs = *vertex.detail;
  const TranslatedShader::Detail& ps = *pixel.detail;

  // Varyings by semantic: the pixel shader's inputs that the vertex shader
  // writes. The others take Direct3D's value for an unwritten output.
  std::string vsOut, vsCopy, psIn, psCopy;
  for (const VaryingSlot& input : ps.varyings) {
    const VaryingSlot* output = findSlot(vs.varyings, input.usage, input.usageIndex);
    if (!output) {
      // Unmatched input: for example a COLOR input gets vec4(1.0), written through its mask before
      // qmain() runs.
      psCopy += maskedCopy(input.target, unwrittenVaryingValue(input.usage), input.mask);
      continue;
    }
    std::string name = varyingName(input.usage, input.usageIndex);
    // Searching for " name;" finds "out vec4 qv5_0;" but not a longer name such as qv5_01. A
    // semantic that several pixel inputs share is declared and copied out once.
    if (vsOut.find(" " + name + ";") == std::string::npos) {
      vsOut += "out vec4 " + name + ";\n";
      vsCopy += "  " + name + " = " + output->value + ";\n";
      // The centroid qualifier comes from the first pixel input of that semantic.
      psIn += std::string(input.centroid ? "centroid in vec4 " : "in vec4 ") + name + ";\n";
    }
    // Every input, duplicates included, still gets its own masked copy into its register.
    psCopy += maskedCopy(input.target, name, input.mask);
  }

  std::vector<SamplerBinding> vsSamplers = samplersAsBound(vertex.samplers, boundTextures);
  std::vector<SamplerBinding> psSamplers = samplersAsBound(pixel.samplers, boundTextures);
  // Starts from the vertex inputs; texcoordPosition may append the extra input it declares.
  out.attributes = vertex.inputs;
  std::string extraInput, placement;
  if (position.fromTexcoord) placement = texcoordPosition(vertex, position.texcoordIndex, extraInput, out.attributes);
  // placement comes after the epilogue, so it overrides the position that the epilogue writes.
  out.vertexSource = "#version 450 core\n" + vs.declarations + extraInput + samplerDeclarations(vsSamplers) + vsOut +
                     vs.body + "void main() {\n" + vs.prologue + "  qmain();\n" + vs.epilogue + vsCopy + placement +
                     "}\n";
  // Input copies precede qmain() so the registers hold the varyings when the shader body runs.
  out.fragmentSource = "#version 450 core\n" + ps.declarations + samplerDeclarations(psSamplers) + psIn + ps.body +
                       "void main() {\n" + ps.prologue + psCopy + "  qmain();\n" + ps.epilogue + "}\n";
  // Pixel samplers come first, then vertex samplers, whose units (16 + s) do not overlap.
  out.samplers = psSamplers;
  out.samplers.insert(out.samplers.end(), vsSamplers.begin(), vsSamplers.end());
  return true;
}

// Returns an empty string without detail. Uses the declared sampler types and the shader's own
// position, with no bound textures or texcoord placement.
std::string shaderStageSource(const TranslatedShader& shader) {
  if (!shader.detail) return {};
  const TranslatedShader::Detail& d = *shader.detail;
  std::string varyings, copies;
  for (const VaryingSlot& slot : d.varyings) {
    std::string name = varyingName(slot.usage, slot.usageIndex);
    if (shader.stage == ShaderStage::Vertex) {
      // Each vertex semantic is declared and copied once, from its first slot.
      if (varyings.find(" " + name + ";") != std::string::npos) continue;
      varyings += "out vec4 " + name + ";\n";
      copies += "  " + name + " = " + slot.value + ";\n";
      continue;
    }
    if (varyings.find(" " + name + ";") == std::string::npos)
      varyings += std::string(slot.centroid ? "centroid in vec4 " : "in vec4 ") + name + ";\n";
    copies += maskedCopy(slot.target, name, slot.mask);
  }
  std::string source = "#version 450 core\n" + d.declarations + samplerDeclarations(shader.samplers) + varyings +
                       d.body + "void main() {\n" + d.prologue;
  if (shader.stage == ShaderStage::Vertex) return source + "  qmain();\n" + d.epilogue + copies + "}\n";
  return source + copies + "  qmain();\n" + d.epilogue + "}\n";
}

}  // namespace qorin::shader
