#pragma once
// Direct3D 9 shader bytecode (vs/ps 2.x and 3.0) to GLSL 4.50: the contract
// between the translator and the device.
//
// Translation runs once per shader (translateShader); a vertex and a pixel
// shader are then joined into one pair of GLSL sources (linkShaderPair) whose
// varyings match by semantic (usage and usage index). A pixel shader input that
// the vertex shader does not write reads what Direct3D 9 gives for it
// (UnwrittenVaryings.h).
//
// The GLSL interface the device feeds:
// - Float constants: std140 uniform blocks, vertex shader at binding 0
//   (vec4 c[256]), pixel shader at binding 1 (vec4 c[224]).
// - Integer constants: binding 2 (vertex) and 3 (pixel), ivec4 i[16].
// - Boolean constants: binding 4 (vertex) and 5 (pixel), ivec4 b[16] (x used).
// - Device values: binding 6, block QorinDevice { vec4 halfPixel; }, where
//   halfPixel.xy is added, times w, to the clip-space position (after y is
//   turned over) so that pixel centres fall on whole-number coordinates as
//   in Direct3D 9.
// - Samplers: pixel shader sampler s on texture unit s (0 to 15), vertex
//   shader sampler s on unit 16 + s (0 to 3), typed 2D, cube or volume by
//   their dcl unless the link is told the texture bound there is of another
//   type.
// - Vertex attributes: one location per vertex shader input dcl, listed in
//   LinkedShaderPair::attributes with its usage and usage index so the device
//   can bind the vertex declaration's elements.
// - Clip space: z from 0 to 1, as set with glClipControl(GL_LOWER_LEFT,
//   GL_ZERO_TO_ONE) by the device; the vertex shader negates y, so window
//   rows count from the top as Direct3D's do.
#include <compare>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qorin::shader {

enum class ShaderStage { Vertex, Pixel };
enum class SamplerKind { Texture2D, Cube, Volume };

// Direct3D 9 declaration usages (D3DDECLUSAGE numbering).
enum DeclUsage : uint8_t {
  kUsagePosition = 0,
  kUsageBlendWeight = 1,
  kUsageBlendIndices = 2,
  kUsageNormal = 3,
  kUsagePSize = 4,
  kUsageTexCoord = 5,
  kUsageTangent = 6,
  kUsageBinormal = 7,
  kUsageTessFactor = 8,
  kUsagePositionT = 9,
  kUsageColor = 10,
  kUsageFog = 11,
  kUsageDepth = 12,
  kUsageSample = 13,
};

struct AttributeBinding {
  uint8_t usage = 0;
  uint8_t usageIndex = 0;
  int location = 0;
};

struct SamplerBinding {
  int unit = 0;  // texture unit: pixel sampler s -> s, vertex sampler s -> 16 + s
  SamplerKind kind = SamplerKind::Texture2D;
};

// The result of translating one shader; opaque to the device apart from what
// is listed here.
struct TranslatedShader {
  ShaderStage stage = ShaderStage::Vertex;
  int majorVersion = 0;
  int minorVersion = 0;
  std::vector<AttributeBinding> inputs;  // vertex shaders: their input dcls
  std::vector<SamplerBinding> samplers;
  // The translator's own data for linking (body, varyings, declarations).
  struct Detail;
  std::shared_ptr<const Detail> detail;
};

// Translates bytecode tokens. On failure returns null and an error naming the
// instruction at fault (its index and mnemonic, or the token that was not
// understood). Never reads outside the tokens given.
std::shared_ptr<const TranslatedShader> translateShader(std::span<const uint32_t> tokens, std::string& error);

struct LinkedShaderPair {
  std::string vertexSource;    // GLSL 4.50 core
  std::string fragmentSource;  // GLSL 4.50 core
  std::vector<AttributeBinding> attributes;
  std::vector<SamplerBinding> samplers;  // both stages'
};

// Where the linked vertex shader puts its vertices. By default where the
// shader's own position says. With fromTexcoord, at the vertex's texture
// coordinate (the input of usage TEXCOORD and texcoordIndex, its x and y)
// laid over the whole target as a texture's texels are (u to the right, v
// down from the first row read back; texel centres where u and v are at
// texel centres), at depth 0.5: a material drawn into its own texture. Every
// output the pixel shader reads stays what the shader computes.
struct PositionSource {
  bool fromTexcoord = false;
  uint8_t texcoordIndex = 0;
  auto operator<=>(const PositionSource&) const = default;
};

// boundTextures: the type of the texture bound on a unit, where it differs
// from the type the sampler there is declared with. Direct3D samples the
// bound texture as what it is (a 2D texture on a dcl_volume sampler reads
// at .xy), so the sampler takes that type instead of its dcl's.
bool linkShaderPair(const TranslatedShader& vertex, const TranslatedShader& pixel, LinkedShaderPair& out,
                    std::string& error, std::span<const SamplerBinding> boundTextures = {},
                    PositionSource position = {});

// The GLSL of one shader on its own, for reading: what linkShaderPair gives
// for its stage, with every varying the shader writes (vertex) or reads
// (pixel) declared, whatever the other stage does with it.
std::string shaderStageSource(const TranslatedShader& shader);

}  // namespace qorin::shader
