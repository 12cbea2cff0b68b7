/*
 * Gives the translator's render tests one process-wide OpenGL context and draws a single quad with
 * a linked GLSL program into a floating-point target, returning the pixels. get() creates the
 * context once and must be called before the other methods; it yields null when init() fails.
 * init() allocates the seven uniform buffers that every later draw() refills: the float, integer
 * and boolean constant blocks of both stages, plus one block of target size. draw() builds its own
 * target, vertex array and index buffer for each call and deletes them before returning. The
 * program and any textures made by the texture helpers stay owned by the caller.
 */
#include "GlTestContext.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/GlslProgramLinker.h"

namespace qorin::test {

GlTestContext* GlTestContext::get() {
  // A function-local static is initialised once, so a failed init() is not retried: every later
  // call also returns null.
  static GlTestContext* context = [] {
    auto* c = new GlTestContext();
    if (!c->init()) {
      delete c;
      return static_cast<GlTestContext*>(nullptr);
    }
    return c;
  }();
  // A device made since may have taken the thread's current context.
  if (context) context->context_->makeCurrent();
  // The pointer is never deleted, so the context lives until the process ends.
  return context;
}

bool GlTestContext::init() {
  // Any driver will do: these draws check the translator, not the renderer.
  std::string error;
  // The error text is dropped; a failure only shows as get() returning null.
  context_ = gfx::createGlContext(nullptr, true, error);
  if (!context_ || !context_->makeCurrent()) return false;
  // The zero-to-one depth range means z = 0.5 from the default corners lands at depth 0.5, with no
  // remapping from OpenGL's -1 to 1 range.
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  // The vertex shaders turn y over so rows count from the top: Direct3D's
  // front faces, clockwise on screen, wind counter-clockwise for OpenGL.
  glFrontFace(GL_CCW);
  // Buffer i backs uniform binding i in draw(). glBufferData reallocates the buffers on each draw,
  // so one draw's constants never leak into the next.
  glGenBuffers(7, buffers_);
  return true;
}

// The linker's failure text is appended to log rather than replacing it, so one log can gather
// failures from several links.
GLuint GlTestContext::link(const shader::LinkedShaderPair& pair, std::string& log) {
  std::string failure;
  GLuint program = gfx::linkGlslProgram(pair, failure);
  log += failure;
  return program;
}

// Each call draws into a new RGBA32F texture of setup.width by setup.height. Culling and depth
// testing are turned off so that neither winding nor depth can drop a pixel. Any pixel the program
// does not write keeps the clear colour.
std::vector<Float4> GlTestContext::draw(GLuint program, const shader::LinkedShaderPair& pair, const QuadDraw& setup) {
  GLuint target = 0, framebuffer = 0;
  glGenTextures(1, &target);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA32F, setup.width, setup.height);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  glViewport(0, 0, setup.width, setup.height);
  glClearColor(0.125f, 0.25f, 0.375f, 0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);

  // Constant blocks, every one bound at its size so unset registers read zero.
  auto upload = [&](int binding, size_t registers, auto fill) {
    // A register is four 32-bit values, so 16 bytes. For example, 256 vertex float registers make
    // a 4096-byte block. The bytes start zeroed, so registers missing from the map read as zero.
    std::vector<uint8_t> bytes(registers * 16, 0);
    fill(bytes);
    glBindBuffer(GL_UNIFORM_BUFFER, buffers_[binding]);
    glBufferData(GL_UNIFORM_BUFFER, bytes.size(), bytes.data(), GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, buffers_[binding]);
  };
  auto floats = [](const std::map<int, Float4>& values) {
    // The returned filler holds a reference to the map. It is only safe because upload() calls it
    // at once, while setup's maps and the local device map still exist.
    return [&values](std::vector<uint8_t>& bytes) {
      // Register r starts at byte r * 16; for example, c3 occupies bytes 48 to 63.
      for (auto& [r, v] : values) std::memcpy(&bytes[r * 16], v.data(), 16);
    };
  };
  auto ints = [](const std::map<int, Int4>& values) {
    return [&values](std::vector<uint8_t>& bytes) {
      for (auto& [r, v] : values) std::memcpy(&bytes[r * 16], v.data(), 16);
    };
  };
  auto bools = [](const std::map<int, int>& values) {
    return [&values](std::vector<uint8_t>& bytes) {
      // A boolean fills only the first 4 bytes of its 16-byte register, so b1 is the int at byte
      // 16 and the other three lanes stay zero.
      for (auto& [r, v] : values) std::memcpy(&bytes[r * 16], &v, 4);
    };
  };
  // The blocks hold 256 vertex float, 224 pixel float, 16 integer and 16 boolean registers. The
  // codec tests expect c224 in a pixel shader to be rejected as out of range.
  upload(0, 256, floats(setup.vsFloats));
  upload(1, 224, floats(setup.psFloats));
  upload(2, 16, ints(setup.vsInts));
  upload(3, 16, ints(setup.psInts));
  upload(4, 16, bools(setup.vsBools));
  upload(5, 16, bools(setup.psBools));
  // Pixel centres of Direct3D 9: the picture moves half a pixel right and
  // down (a full-target quad still covers every pixel, as Direct3D's
  // top-left rule has it).
  std::map<int, Float4> device = {{0, {1.0f / setup.width, 1.0f / setup.height, 0, 0}}};
  // For a 2x2 target this block holds (0.5, 0.5, 0, 0).
  upload(6, 1, floats(device));
  // The keys must be the units the translator reports; in the translator test, vertex sampler s1
  // reports unit 17 and pixel sampler s3 reports unit 3.
  for (auto& [unit, texture] : setup.textures) glBindTextureUnit(unit, texture);

  // Four vertices: top-left, top-right, bottom-left, bottom-right.
  static const Float4 kCorners[4] = {{-1, 1, 0.5f, 1}, {1, 1, 0.5f, 1}, {-1, -1, 0.5f, 1}, {1, -1, 0.5f, 1}};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  std::vector<float> data;
  // The data is laid out attribute by attribute rather than interleaved: each attribute takes four
  // vertices of 16 bytes, so attribute i starts at byte i * 64.
  for (const shader::AttributeBinding& a : pair.attributes) {
    auto key = std::make_pair(static_cast<int>(a.usage), static_cast<int>(a.usageIndex));
    auto it = setup.vertices.find(key);
    for (int v = 0; v < 4; ++v) {
      Float4 value = {0, 0, 0, 1};
      // A single given value is used at all four vertices, and a longer list is indexed by vertex.
      // With no values, POSITION index 0 gets the full-target corners and every other attribute
      // gets (0, 0, 0, 1).
      if (it != setup.vertices.end() && !it->second.empty()) value = it->second[it->second.size() == 1 ? 0 : v];
      else if (a.usage == shader::kUsagePosition && a.usageIndex == 0) value = kCorners[v];
      data.insert(data.end(), value.begin(), value.end());
    }
  }
  glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_STATIC_DRAW);
  for (size_t i = 0; i < pair.attributes.size(); ++i) {
    GLuint location = pair.attributes[i].location;
    glEnableVertexAttribArray(location);
    // The offset i * 4 * 16 matches the packing above: the second attribute reads from byte 64
    // with a 16-byte stride.
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<void*>(i * 4 * 16));
  }
  // Two triangles share the diagonal from top-right (1) to bottom-left (2) and together cover the
  // whole target.
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  GLuint ibo = 0;
  glGenBuffers(1, &ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);

  // The program stays current after the draw; it is neither unbound nor deleted here.
  glUseProgram(program);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);

  std::vector<Float4> pixels(setup.width * setup.height);
  // Each row of RGBA floats is a multiple of 4 bytes, so with the default pack alignment the rows
  // arrive tightly packed, width * height values in all.
  glReadPixels(0, 0, setup.width, setup.height, GL_RGBA, GL_FLOAT, pixels.data());
  // Only the objects made in this call are deleted. The seven uniform buffers, the bound textures
  // and the program outlive it.
  glBindVertexArray(0);
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &target);
  return pixels;
}

// texels must hold width * height values for level 0, row by row; the smaller levels are generated
// from it.
GLuint GlTestContext::texture2D(int width, int height, const std::vector<Float4>& texels, bool mipmaps) {
  GLuint texture = 0;
  glCreateTextures(GL_TEXTURE_2D, 1, &texture);
  int levels = 1;
  if (mipmaps)
    for (int s = std::max(width, height); s > 1; s /= 2) ++levels;
  glTextureStorage2D(texture, levels, GL_RGBA32F, width, height);
  glTextureSubImage2D(texture, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
  if (mipmaps) glGenerateTextureMipmap(texture);
  // Nearest filtering, and nearest-level mip selection, return exact texel values with no
  // blending, so expected colours can be worked out by hand.
  glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

// Each face is 1x1. The z offset passed to glTextureSubImage3D selects the face in OpenGL's order
// +X, -X, +Y, -Y, +Z, -Z.
GLuint GlTestContext::textureCube(const Float4 faceColours[6]) {
  GLuint texture = 0;
  glCreateTextures(GL_TEXTURE_CUBE_MAP, 1, &texture);
  glTextureStorage2D(texture, 1, GL_RGBA32F, 1, 1);
  for (int face = 0; face < 6; ++face)
    glTextureSubImage3D(texture, 0, 0, 0, face, 1, 1, 1, GL_RGBA, GL_FLOAT, faceColours[face].data());
  glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return texture;
}

// texels must hold width * height * depth values, slice by slice. All three axes clamp to the
// edge, so coordinates outside 0 to 1 read the border texels.
GLuint GlTestContext::texture3D(int width, int height, int depth, const std::vector<Float4>& texels) {
  GLuint texture = 0;
  glCreateTextures(GL_TEXTURE_3D, 1, &texture);
  glTextureStorage3D(texture, 1, GL_RGBA32F, width, height, depth);
  glTextureSubImage3D(texture, 0, 0, 0, 0, width, height, depth, GL_RGBA, GL_FLOAT, texels.data());
  glTextureParameteri(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTextureParameteri(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTextureParameteri(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTextureParameteri(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTextureParameteri(texture, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace qorin::test
