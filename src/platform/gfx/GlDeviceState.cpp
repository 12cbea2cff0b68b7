// The device's pipeline state: shaders, constants, samplers, render states,
// transforms and vertex streams, applied to OpenGL as they are set.
#include "platform/gfx/GlDevice.h"

#include <cstring>

namespace qorin::gfx {

namespace {

// Any value outside the seven listed comparisons gives GL_ALWAYS, so the test passes. That
// includes D3DCMP_ALWAYS and unknown numbers.
GLenum compareFunc(uint32_t cmp) {
  switch (cmp) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Each listed Direct3D factor maps to the matching OpenGL factor. Unknown factors fall back to
// GL_ONE.
GLenum blendFactor(uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// Only subtract, reverse subtract, min and max are matched. D3DBLENDOP_ADD and any unknown value
// give GL_FUNC_ADD.
GLenum blendEquation(uint32_t op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// Wrap and any unlisted mode give GL_REPEAT. MIRRORONCE mirrors once and then clamps to the edge.
GLenum addressMode(uint32_t mode) {
  switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Pipeline state

HRESULT GlDevice::SetVertexShader(VertexShader* shader) {
  // The cast is unchecked, so the shader must be a GlVertexShader. A null shader is accepted and
  // empties the slot.
  auto* vs = static_cast<GlVertexShader*>(shader);
  if (vs) vs->AddRef();
  vertexShader_ = RefPtr<GlVertexShader>(vs);
  return D3D_OK;
}

// The cast is unchecked, so the shader must be a GlPixelShader. A null shader is accepted and
// empties the slot.
HRESULT GlDevice::SetPixelShader(PixelShader* shader) {
  auto* ps = static_cast<GlPixelShader*>(shader);
  if (ps) ps->AddRef();
  pixelShader_ = RefPtr<GlPixelShader>(ps);
  return D3D_OK;
}

// Each register takes 16 bytes (four 32-bit values), so register n starts at byte n*16. The bound
// is written as count > registers - start so it cannot wrap: with 256 registers and start 250, a
// count of 6 passes and 7 is refused, and start 300 is refused before the subtraction. A count of
// 0 at a valid start succeeds and writes nothing.
HRESULT GlDevice::writeConstants(Block block, uint32_t registers, uint32_t start, const void* data, uint32_t count) {
  if (!data || start > registers || count > registers - start) return D3DERR_INVALIDCALL;
  constants_[block].write(start * 16, data, count * 16);
  return D3D_OK;
}

// Each bool takes a register of its own in the block, 1 or 0 in its first word.
HRESULT GlDevice::writeBoolConstants(Block block, uint32_t start, const int32_t* data, uint32_t count) {
  // This uses the same overflow-proof bound as writeConstants, against kBoolRegisters.
  if (!data || start > kBoolRegisters || count > kBoolRegisters - start) return D3DERR_INVALIDCALL;
  for (uint32_t i = 0; i < count; ++i) {
    // Any nonzero input becomes 1. The other three words of the register are cleared.
    int32_t value[4] = {data[i] ? 1 : 0, 0, 0, 0};
    constants_[block].write((start + i) * 16, value, 16);
  }
  return D3D_OK;
}

// Vertex and pixel float constants go to separate blocks, each with its own register count.
HRESULT GlDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  return writeConstants(kVsFloat, kVsFloatRegisters, start, data, count);
}

HRESULT GlDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  return writeConstants(kPsFloat, kPsFloatRegisters, start, data, count);
}

// Integer constants use kIntRegisters for both stages. Each register is four int32 values.
HRESULT GlDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  return writeConstants(kVsInt, kIntRegisters, start, data, count);
}

HRESULT GlDevice::SetPixelShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  return writeConstants(kPsInt, kIntRegisters, start, data, count);
}

HRESULT GlDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return writeBoolConstants(kVsBool, start, data, count);
}

HRESULT GlDevice::SetPixelShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  return writeBoolConstants(kPsBool, start, data, count);
}

// Pixel stages 0..kPixelSamplerCount-1 keep their own number as the unit. The four vertex texture
// samplers come right after them: with N pixel units, D3DVERTEXTEXTURESAMPLER2 gets unit N+2. Any
// other stage gives -1, which every caller refuses.
int GlDevice::samplerUnit(uint32_t stage) {
  if (stage < kPixelSamplerCount) return int(stage);
  if (stage >= D3DVERTEXTEXTURESAMPLER0 && stage <= D3DVERTEXTEXTURESAMPLER3) {
    return int(kPixelSamplerCount + stage - D3DVERTEXTEXTURESAMPLER0);
  }
  return -1;
}

HRESULT GlDevice::SetTexture(uint32_t stage, BaseTexture* texture) {
  int unit = samplerUnit(stage);
  if (unit < 0) return D3DERR_INVALIDCALL;
  GLuint name = 0;
  if (texture) {
    // Only textures backed by a GL texture object can be bound. Anything else is refused before
    // the slot changes.
    auto* object = dynamic_cast<GlTextureObject*>(texture);
    if (!object) return D3DERR_INVALIDCALL;
    name = object->glName();
    texture->AddRef();
  }
  // The reference held here keeps the texture alive while it is bound. A null texture binds name
  // 0, which unbinds the unit.
  textures_[unit] = RefPtr<BaseTexture>(texture);
  // GL calls act on whatever context is current, so the device's context is made current first.
  core_->makeCurrent();
  glBindTextureUnit(GLuint(unit), name);
  return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) {
  int unit = samplerUnit(sampler);
  // Direct3D sampler state types start at 1 (D3DSAMP_ADDRESSU), so 0 is refused along with
  // anything past the table.
  if (unit < 0 || type == 0 || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  samplerStates_[unit][type] = value;
  core_->makeCurrent();
  // All parameters of the unit's sampler object are rewritten, not only the one that changed.
  applySampler(uint32_t(unit));
  return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t* value) {
  int unit = samplerUnit(sampler);
  if (!value || unit < 0 || type == 0 || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
  *value = samplerStates_[unit][type];
  return D3D_OK;
}

// Builds the GL sampler object of one unit from its stored Direct3D sampler states. The caller
// must have the context current.
void GlDevice::applySampler(uint32_t unit) {
  const auto& s = samplerStates_[unit];
  GLuint sampler = samplers_[unit];
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(addressMode(s[D3DSAMP_ADDRESSU])));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(addressMode(s[D3DSAMP_ADDRESSV])));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(addressMode(s[D3DSAMP_ADDRESSW])));
  // Linear, anisotropic and any higher filter all give linear magnification. Point or none gives
  // nearest.
  bool magLinear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  bool minLinear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
  GLenum minFilter;
  // The mip filter picks the mipmap half of the GL min filter. D3DTEXF_NONE or an unknown value
  // uses no mipmaps at all.
  switch (s[D3DSAMP_MIPFILTER]) {
    case D3DTEXF_POINT: minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST; break;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC: minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR; break;
    default: minFilter = minLinear ? GL_LINEAR : GL_NEAREST; break;
  }
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
  // D3DCOLOR packs ARGB with red in bits 16-23, green in 8-15, blue in 0-7 and alpha in 24-31. For
  // example, 0x80FF0000 becomes (1, 0, 0, 128/255).
  D3DCOLOR border = s[D3DSAMP_BORDERCOLOR];
  float borderColour[4] = {float((border >> 16) & 0xFF) / 255.0f, float((border >> 8) & 0xFF) / 255.0f,
                           float(border & 0xFF) / 255.0f, float(border >> 24) / 255.0f};
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, borderColour);
  float bias = 0.0f;
  // The bias state stores a float's bit pattern in the uint32. memcpy reads it back as a float
  // without breaking aliasing rules.
  std::memcpy(&bias, &s[D3DSAMP_MIPMAPLODBIAS], sizeof(bias));
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
  // MAXMIPLEVEL names the most detailed level that may be sampled, so it becomes GL's minimum LOD.
  // A value of 2 skips levels 0 and 1.
  glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, float(s[D3DSAMP_MAXMIPLEVEL]));
}

// The value is stored before it is applied. applyRenderState reads it back from renderStates_, and
// applyBlend reads the other blend entries from there.
HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value) {
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  renderStates_[state] = value;
  core_->makeCurrent();
  applyRenderState(state);
  return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, uint32_t* value) {
  if (!value || state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  *value = renderStates_[state];
  return D3D_OK;
}

// Pushes one stored render state to OpenGL. States with no case here are only stored.
void GlDevice::applyRenderState(D3DRENDERSTATETYPE state) {
  uint32_t value = renderStates_[state];
  switch (state) {
    // Any nonzero value turns depth testing on.
    case D3DRS_ZENABLE: value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
    case D3DRS_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case D3DRS_ZFUNC: glDepthFunc(compareFunc(value)); break;
    case D3DRS_FILLMODE:
      // Point and wireframe are matched. Any other value fills.
      glPolygonMode(GL_FRONT_AND_BACK,
                    value == D3DFILL_POINT ? GL_POINT : value == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
      break;
    case D3DRS_CULLMODE:
      // The vertex shaders turn y over so that window rows count from the
      // top: Direct3D's front faces, clockwise as the picture shows them,
      // wind counter-clockwise in OpenGL's window coordinates. Setting the
      // front face here as well keeps gl_FrontFacing (vFace) right whatever
      // the cull mode.
      glFrontFace(GL_CCW);
      // Because GL's front face is what Direct3D calls clockwise, D3DCULL_CW culls GL_FRONT.
      // D3DCULL_NONE and unknown values turn culling off.
      if (value == D3DCULL_CW || value == D3DCULL_CCW) {
        glEnable(GL_CULL_FACE);
        glCullFace(value == D3DCULL_CW ? GL_FRONT : GL_BACK);
      } else {
        glDisable(GL_CULL_FACE);
      }
      break;
    case D3DRS_ALPHABLENDENABLE: value ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_BLENDOP:
    case D3DRS_SEPARATEALPHABLENDENABLE:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
    // GL sets all factors and both equations together, so a change to any one of these recomputes
    // the whole blend state from the table.
    case D3DRS_BLENDOPALPHA: applyBlend(); break;
    // Bit 0 is red, bit 1 green, bit 2 blue and bit 3 alpha. For example, 0x7 writes colour but
    // leaves alpha untouched.
    case D3DRS_COLORWRITEENABLE: glColorMask(value & 1, (value >> 1) & 1, (value >> 2) & 1, (value >> 3) & 1); break;
    default: break;  // kept for GetRenderState; no OpenGL state behind it
  }
}

void GlDevice::applyBlend() {
  const auto& r = renderStates_;
  // With separate alpha off, alpha reuses the colour factors and equation, whatever the alpha
  // states hold.
  bool separate = r[D3DRS_SEPARATEALPHABLENDENABLE] != 0;
  GLenum src = blendFactor(r[D3DRS_SRCBLEND]), dst = blendFactor(r[D3DRS_DESTBLEND]);
  GLenum srcAlpha = separate ? blendFactor(r[D3DRS_SRCBLENDALPHA]) : src;
  GLenum dstAlpha = separate ? blendFactor(r[D3DRS_DESTBLENDALPHA]) : dst;
  glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
  GLenum op = blendEquation(r[D3DRS_BLENDOP]);
  glBlendEquationSeparate(op, separate ? blendEquation(r[D3DRS_BLENDOPALPHA]) : op);
}

// Only world, view and projection are kept; any other transform is refused. The matrices are
// stored without any GL call.
HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const Matrix* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD: world_ = *matrix; return D3D_OK;
    case D3DTS_VIEW: view_ = *matrix; return D3D_OK;
    case D3DTS_PROJECTION: projection_ = *matrix; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
  }
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE state, Matrix* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD: *matrix = world_; return D3D_OK;
    case D3DTS_VIEW: *matrix = view_; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = projection_; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
  }
}

// Only the stream index is checked; offset and stride are stored as given. A null buffer empties
// the stream.
HRESULT GlDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  if (stream >= kMaxVertexStreams) return D3DERR_INVALIDCALL;
  auto* vb = static_cast<GlVertexBuffer*>(buffer);
  if (vb) vb->AddRef();
  streams_[stream] = Stream{RefPtr<GlVertexBuffer>(vb), offset, stride};
  return D3D_OK;
}

HRESULT GlDevice::SetIndices(IndexBuffer* buffer) {
  // The cast is unchecked, so the buffer must be a GlIndexBuffer. A null buffer empties the slot.
  auto* ib = static_cast<GlIndexBuffer*>(buffer);
  if (ib) ib->AddRef();
  indices_ = RefPtr<GlIndexBuffer>(ib);
  return D3D_OK;
}

HRESULT GlDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
  // The cast is unchecked, so the declaration must be a GlVertexDeclaration. A null declaration
  // empties the slot.
  auto* decl = static_cast<GlVertexDeclaration*>(declaration);
  if (decl) decl->AddRef();
  declaration_ = RefPtr<GlVertexDeclaration>(decl);
  return D3D_OK;
}

}  // namespace qorin::gfx
