#include "platform/shader/ShaderTranslator.h"

#include "platform/shader/GlslTranslator.h"
#include "platform/shader/ShaderCodec.h"
#include "platform/shader/TranslatedShaderDetail.h"

namespace qorin::shader {

std::shared_ptr<const TranslatedShader> translateShader(std::span<const uint32_t> tokens, std::string& error) {
  ShaderProgram program;
  if (!decodeShader(tokens, program, error)) return nullptr;
  return translateProgram(program, error);
}

namespace {

const VaryingSlot* findSlot(const std::vector<VaryingSlot>& slots, uint8_t usage, uint8_t usageIndex) {
  for (const VaryingSlot& slot : slots)
    if (slot.usage == usage && slot.usageIndex == usageIndex) return &slot;
  return nullptr;
}

std::string maskLetters(uint8_t mask) {
  std::string letters;
  for (int c = 0; c < 4; ++c)
    if (mask & (1 << c)) letters += "xyzw"[c];
  return letters;
}

}  // namespace

bool linkShaderPair(const TranslatedShader& vertex, const TranslatedShader& pixel, LinkedShaderPair& out,
                    std::string& error) {
  if (vertex.stage != ShaderStage::Vertex || pixel.stage != ShaderStage::Pixel || !vertex.detail || !pixel.detail) {
    error = "a vertex and a pixel shader are needed";
    return false;
  }
  const TranslatedShader::Detail& vs = *vertex.detail;
  const TranslatedShader::Detail& ps = *pixel.detail;

  // Varyings by semantic: the pixel shader's inputs that the vertex shader
  // writes. The others stay zero.
  std::string vsOut, vsCopy, psIn, psCopy;
  for (const VaryingSlot& input : ps.varyings) {
    const VaryingSlot* output = findSlot(vs.varyings, input.usage, input.usageIndex);
    if (!output) continue;
    std::string name = varyingName(input.usage, input.usageIndex);
    if (vsOut.find(" " + name + ";") == std::string::npos) {
      vsOut += "out vec4 " + name + ";\n";
      vsCopy += "  " + name + " = " + output->value + ";\n";
      psIn += std::string(input.centroid ? "centroid in vec4 " : "in vec4 ") + name + ";\n";
    }
    std::string letters = maskLetters(input.mask);
    if (input.mask == 0xF) psCopy += "  " + input.target + " = " + name + ";\n";
    else psCopy += "  " + input.target + "." + letters + " = " + name + "." + letters + ";\n";
  }

  out.vertexSource = "#version 450 core\n" + vs.declarations + vsOut + vs.body + "void main() {\n" + vs.prologue +
                     "  qmain();\n" + vs.epilogue + vsCopy + "}\n";
  out.fragmentSource = "#version 450 core\n" + ps.declarations + psIn + ps.body + "void main() {\n" + ps.prologue +
                       psCopy + "  qmain();\n" + ps.epilogue + "}\n";
  out.attributes = vertex.inputs;
  out.samplers = pixel.samplers;
  out.samplers.insert(out.samplers.end(), vertex.samplers.begin(), vertex.samplers.end());
  return true;
}

std::string shaderStageSource(const TranslatedShader& shader) {
  if (!shader.detail) return {};
  const TranslatedShader::Detail& d = *shader.detail;
  std::string varyings, copies;
  for (const VaryingSlot& slot : d.varyings) {
    std::string name = varyingName(slot.usage, slot.usageIndex);
    if (shader.stage == ShaderStage::Vertex) {
      if (varyings.find(" " + name + ";") != std::string::npos) continue;
      varyings += "out vec4 " + name + ";\n";
      copies += "  " + name + " = " + slot.value + ";\n";
      continue;
    }
    if (varyings.find(" " + name + ";") == std::string::npos)
      varyings += std::string(slot.centroid ? "centroid in vec4 " : "in vec4 ") + name + ";\n";
    std::string letters = maskLetters(slot.mask);
    if (slot.mask == 0xF) copies += "  " + slot.target + " = " + name + ";\n";
    else copies += "  " + slot.target + "." + letters + " = " + name + "." + letters + ";\n";
  }
  std::string source = "#version 450 core\n" + d.declarations + varyings + d.body + "void main() {\n" + d.prologue;
  if (shader.stage == ShaderStage::Vertex) return source + "  qmain();\n" + d.epilogue + copies + "}\n";
  return source + copies + "  qmain();\n" + d.epilogue + "}\n";
}

}  // namespace qorin::shader
