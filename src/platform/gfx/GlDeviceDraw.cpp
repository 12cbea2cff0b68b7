// The device's drawing: clears, scenes, linking the current shader pair and
// setting up the vertex input for each draw.
#include "platform/gfx/GlDevice.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "platform/gfx/GlslProgramLinker.h"

namespace qorin::gfx {

namespace {

// The size, type and normalisation that glVertexArrayAttribFormat takes; the zero default stands
// for a declaration type with no mapping.
struct GlVertexFormat {
  GLint size = 0;
  GLenum type = 0;
  GLboolean normalized = GL_FALSE;
};

// Maps a Direct3D declaration type to its OpenGL vertex format; types not listed give the zero
// default.
GlVertexFormat vertexFormat(uint8_t type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    // GL_BGRA as the size reads the bytes as blue, green, red, alpha, which is the memory order of
    // a D3DCOLOR, and hands the shader red first; OpenGL accepts it only with normalised unsigned
    // bytes.
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    // UBYTE4 stays unnormalised, so the shader sees values from 0 to 255.
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    // OpenGL reads the two top bits as w where Direct3D gives 1.
    case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE};
    default: return {};
  }
}

// Any resource that is not a volume texture counts as 2D.
shader::SamplerKind textureKind(const BaseTexture& texture) {
  return texture.GetType() == D3DRTYPE_VOLUMETEXTURE ? shader::SamplerKind::Volume : shader::SamplerKind::Texture2D;
}

// Direct3D counts primitives and OpenGL counts vertices: 10 triangle-strip primitives need 12
// vertices and 10 list triangles need 30. An unknown type returns false and the draw fails.
bool primitiveMode(D3DPRIMITIVETYPE type, uint32_t primitives, GLenum& mode, uint32_t& vertices) {
  switch (type) {
    case D3DPT_POINTLIST: mode = GL_POINTS, vertices = primitives; return true;
    case D3DPT_LINELIST: mode = GL_LINES, vertices = primitives * 2; return true;
    case D3DPT_LINESTRIP: mode = GL_LINE_STRIP, vertices = primitives + 1; return true;
    case D3DPT_TRIANGLELIST: mode = GL_TRIANGLES, vertices = primitives * 3; return true;
    case D3DPT_TRIANGLESTRIP: mode = GL_TRIANGLE_STRIP, vertices = primitives + 2; return true;
    case D3DPT_TRIANGLEFAN: mode = GL_TRIANGLE_FAN, vertices = primitives + 2; return true;
    default: return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing

HRESULT GlDevice::Clear(uint32_t count, const void* rects, uint32_t flags, D3DCOLOR color, float z, uint32_t) {
  // A depth clear needs a depth surface; without one the whole call is refused before anything is
  // cleared.
  if ((flags & D3DCLEAR_ZBUFFER) && !depthSurface_) return D3DERR_INVALIDCALL;
  if (count > 0 && !rects) return D3DERR_INVALIDCALL;
  // The context must be current, and the targets and viewport applied, before the GL calls below
  // act on them.
  core_->makeCurrent();
  bindTargets();
  updateViewport();
  // Clear writes every channel and depth, within the viewport (or the
  // rectangles inside it), whatever the write masks say.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glEnable(GL_SCISSOR_TEST);
  // D3DCOLOR packs alpha, red, green and blue from the top byte down: 0x80FF0000 becomes red 1,
  // green 0, blue 0 and alpha 128/255, about 0.502.
  float colour[4] = {float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
  // Clips one rectangle to the viewport and clears it through the scissor. A viewport spanning x
  // 100 to 300 and a rectangle spanning x 50 to 150 clear x 100 to 150; a rectangle wholly outside
  // clears nothing.
  auto clearArea = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t left = std::max<int32_t>(x1, int32_t(viewport_.X));
    int32_t top = std::max<int32_t>(y1, int32_t(viewport_.Y));
    int32_t right = std::min<int32_t>(x2, int32_t(viewport_.X + viewport_.Width));
    int32_t bottom = std::min<int32_t>(y2, int32_t(viewport_.Y + viewport_.Height));
    if (right <= left || bottom <= top) return;
    glScissor(left, top, right - left, bottom - top);
    // Framebuffer clears obey the scissor test, which is what confines them to the area.
    if (flags & D3DCLEAR_TARGET) glClearNamedFramebufferfv(framebuffer_, GL_COLOR, 0, colour);
    if (flags & D3DCLEAR_ZBUFFER) glClearNamedFramebufferfv(framebuffer_, GL_DEPTH, 0, &z);
  };
  // No rectangles means the whole viewport.
  if (count == 0) {
    clearArea(int32_t(viewport_.X), int32_t(viewport_.Y), int32_t(viewport_.X + viewport_.Width),
              int32_t(viewport_.Y + viewport_.Height));
  } else {
    const int32_t* r = static_cast<const int32_t*>(rects);  // D3DRECT: x1, y1, x2, y2
    for (uint32_t i = 0; i < count; ++i) clearArea(r[i * 4], r[i * 4 + 1], r[i * 4 + 2], r[i * 4 + 3]);
  }
  glDisable(GL_SCISSOR_TEST);
  // Restores the colour and depth write masks that the render states ask for, undoing the forced
  // masks above.
  applyRenderState(D3DRS_COLORWRITEENABLE);
  applyRenderState(D3DRS_ZWRITEENABLE);
  return D3D_OK;
}

HRESULT GlDevice::SetTexcoordPosition(int32_t usageIndex) {
  // Accepts only -1, which returns to the default position source, or a texcoord usage index from
  // 0 to 15.
  if (usageIndex < -1 || usageIndex > 15) return D3DERR_INVALIDCALL;
  position_ = usageIndex < 0 ? shader::PositionSource{} : shader::PositionSource{true, uint8_t(usageIndex)};
  return D3D_OK;
}

HRESULT GlDevice::BeginScene() {
  // Scenes do not nest: a second BeginScene without an EndScene fails.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT GlDevice::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

const GlProgram* GlDevice::currentProgram() {
  // Both shaders must be set; prepareDraw checks that before calling.
  const shader::TranslatedShader& vs = vertexShader_->code().code();
  const shader::TranslatedShader& ps = pixelShader_->code().code();
  // Direct3D samples a texture as what it is, whatever its sampler's dcl
  // says (most drivers; a few read zero): a 2D texture on a dcl_volume
  // sampler, or a volume on a dcl_2d one, takes a program of its own.
  std::vector<shader::SamplerBinding> mismatched;
  // Keyed by bytecode: the same pair made again links nothing new.
  GlProgramCache::ProgramKey key{vertexShader_->code().codeId(), pixelShader_->code().codeId(), 0, position_};
  // Each stage's declared samplers are checked against the textures bound now, so one shader pair
  // can map to several programs.
  for (const auto* samplers : {&vs.samplers, &ps.samplers}) {
    for (const shader::SamplerBinding& sampler : *samplers) {
      // Units with no texture, or outside the device's range, keep their declared kind.
      if (sampler.unit < 0 || sampler.unit >= int(kUnits) || !textures_[sampler.unit]) continue;
      shader::SamplerKind bound = textureKind(*textures_[sampler.unit].get());
      if (bound == sampler.kind) continue;
      mismatched.push_back({sampler.unit, bound});
      // Two bits per unit hold the bound kind plus one, so a matching unit adds 0; a mismatch on
      // unit 3 fills bits 6 and 7.
      key.boundTextureTypes |= (uint64_t(bound) + 1) << (2 * sampler.unit);
    }
  }
  // A hit, including a program that failed, skips translation and linking.
  if (GlProgram* found = core_->programCache.findProgram(key)) return found;
  GlProgram program;
  shader::LinkedShaderPair pair;
  std::string error;
  bool joined = false;
  {
    WorkTimer timer(core_->times.shaderTranslateNs);
    // Translation time goes to shaderTranslateNs, and the driver's GLSL compile and link go to
    // driverCompileNs.
    joined = shader::linkShaderPair(vs, ps, pair, error, mismatched, position_);
  }
  if (!joined) {
    debugTrace("Shader pair not linked: %hs\r\n", error.c_str());
  } else {
    WorkTimer timer(core_->times.driverCompileNs);
    program.program = linkGlslProgram(pair, error);
    // Counts driver links only; cache hits never reach this line.
    ++counters_.programsLinked;
    if (!program.program) debugTrace("GLSL program failed: %hs\r\n", error.c_str());
    // Records which attribute location each Direct3D usage ended up at; setupVertexInput reads it
    // to bind the declaration's elements.
    program.attributes = pair.attributes;
  }
  // A pair that failed stays failed: it is not compiled again at every draw.
  return &core_->programCache.addProgram(key, std::move(program));
}

bool GlDevice::setupVertexInput(const GlProgram& program, int32_t, HRESULT& hr) {
  uint32_t enabled = 0;
  uint32_t usedStreams = 0;
  for (const shader::AttributeBinding& attribute : program.attributes) {
    // Locations are limited to 0 to 31 so that each fits one bit of the 32-bit masks.
    if (attribute.location < 0 || attribute.location >= 32) continue;
    GLuint location = GLuint(attribute.location);
    const D3DVERTEXELEMENT9* element = nullptr;
    // The first element with the attribute's usage and usage index feeds it; unused elements never
    // match.
    for (const D3DVERTEXELEMENT9& e : declaration_->elements()) {
      if (e.Usage == attribute.usage && e.UsageIndex == attribute.usageIndex && e.Type != D3DDECLTYPE_UNUSED) {
        element = &e;
        break;
      }
    }
    // An input the declaration does not feed reads (0, 0, 0, 1).
    if (!element || !streams_[element->Stream].buffer) continue;
    GlVertexFormat format = vertexFormat(element->Type);
    glVertexArrayAttribFormat(vertexArray_, location, format.size, format.type, format.normalized,
                              element->Offset);
    // The binding index is the Direct3D stream number; CreateVertexDeclaration keeps it below
    // kMaxVertexStreams.
    glVertexArrayAttribBinding(vertexArray_, location, element->Stream);
    enabled |= 1u << location;
    usedStreams |= 1u << element->Stream;
  }
  // Each stream that feeds at least one attribute is bound once, with the offset and stride that
  // SetStreamSource gave.
  for (uint32_t stream = 0; stream < kMaxVertexStreams; ++stream) {
    if (!(usedStreams & (1u << stream))) continue;
    const Stream& s = streams_[stream];
    glVertexArrayVertexBuffer(vertexArray_, stream, s.buffer->name(), GLintptr(s.offset), GLsizei(s.stride));
  }
  // Only attributes whose state changed since the last draw are enabled or disabled.
  for (uint32_t location = 0; location < 32; ++location) {
    uint32_t bit = 1u << location;
    if ((enabled & bit) && !(enabledAttributes_ & bit)) glEnableVertexArrayAttrib(vertexArray_, location);
    if (!(enabled & bit) && (enabledAttributes_ & bit)) glDisableVertexArrayAttrib(vertexArray_, location);
  }
  enabledAttributes_ = enabled;
  hr = D3D_OK;
  return true;
}

HRESULT GlDevice::prepareDraw(const GlProgram*& program) {
  // A draw needs both shaders and a declaration; without them nothing is touched.
  if (!vertexShader_ || !pixelShader_ || !declaration_) return D3DERR_INVALIDCALL;
  core_->makeCurrent();
  program = currentProgram();
  // A cached pair whose link failed keeps program 0, so every draw with it fails here without
  // another compile.
  if (!program->program) return D3DERR_INVALIDCALL;
  glUseProgram(program->program);
  bindTargets();
  updateViewport();
  // Each block uploads only if a Set*ShaderConstant* call changed it since its last upload.
  for (ConstantBlock& block : constants_)
    if (block.upload()) ++counters_.constantUploads;
  HRESULT hr = D3D_OK;
  setupVertexInput(*program, 0, hr);
  return hr;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount) {
  GLenum mode = 0;
  uint32_t vertices = 0;
  // The cap keeps the vertex count within 32 bits and GLsizei: 2^24 list triangles are 50,331,648
  // vertices. The type is checked before the count, so a zero-count draw of an unknown type still
  // fails.
  if (!primitiveMode(type, primitiveCount, mode, vertices) || primitiveCount > (1u << 24)) {
    return D3DERR_INVALIDCALL;
  }
  // A validated draw of nothing succeeds without touching OpenGL.
  if (primitiveCount == 0) return D3D_OK;
  const GlProgram* program = nullptr;
  HRESULT hr = prepareDraw(program);
  if (FAILED(hr)) return hr;
  glDrawArrays(mode, GLint(startVertex), GLsizei(vertices));
  ++counters_.draws;
  counters_.primitives += primitiveCount;
  return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t, uint32_t,
                                       uint32_t startIndex, uint32_t primitiveCount) {
  GLenum mode = 0;
  uint32_t vertices = 0;
  if (!primitiveMode(type, primitiveCount, mode, vertices) || primitiveCount > (1u << 24) || !indices_) {
    return D3DERR_INVALIDCALL;
  }
  // Any format but INDEX32 is 16-bit; CreateIndexBuffer accepts only those two.
  uint32_t indexSize = indices_->GetFormat() == D3DFMT_INDEX32 ? 4 : 2;
  // The indices read must lie inside the index buffer.
  if (uint64_t(startIndex) + vertices > indices_->GetSize() / indexSize) return D3DERR_INVALIDCALL;
  if (primitiveCount == 0) return D3D_OK;
  const GlProgram* program = nullptr;
  HRESULT hr = prepareDraw(program);
  if (FAILED(hr)) return hr;
  // The element buffer binding lives in the shared vertex array, so it is set again at each
  // indexed draw.
  glVertexArrayElementBuffer(vertexArray_, indices_->name());
  // With an element buffer bound, the pointer argument is a byte offset into it: startIndex 10
  // with 16-bit indices starts at byte 20. baseVertexIndex is added to every index read.
  glDrawElementsBaseVertex(mode, GLsizei(vertices), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(uintptr_t(startIndex) * indexSize), baseVertexIndex);
  ++counters_.draws;
  counters_.primitives += primitiveCount;
  return D3D_OK;
}

}  // namespace qorin::gfx
