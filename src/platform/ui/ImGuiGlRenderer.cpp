/*
 * Draws a finished ImGui frame with OpenGL 4.5 direct-state calls. init builds the program from
 * the two embedded shaders, one vertex array over one vertex and index buffer pair, a sampler, and
 * the font atlas texture, whose GL name is stored in the atlas as its texture id. render saves the
 * context state, sets the pipeline through setupState, then refills the buffers for each draw list
 * and issues one scissored indexed draw per command. shutdown and updateFontTexture need the same
 * GL context current.
 */
#include "platform/ui/ImGuiGlRenderer.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/Trace.h"
#include "platform/ui/GlStateGuard.h"

namespace qorin::gui {
namespace {

// render picks GL_UNSIGNED_SHORT or GL_UNSIGNED_INT from this size, and no other index type is
// handled.
static_assert(sizeof(ImDrawIdx) == 2 || sizeof(ImDrawIdx) == 4, "ImDrawIdx is 16 or 32 bits");

// Attribute locations 0, 1 and 2 must match the attributes table in init.
constexpr const char* kVertexSource = R"(#version 450 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 texCoord;
layout(location = 2) in vec4 colour;
uniform mat4 projection;
out vec2 fragTexCoord;
out vec4 fragColour;
void main() {
  fragTexCoord = texCoord;
  fragColour = colour;
  gl_Position = projection * vec4(position, 0.0, 1.0);
}
)";

// Binding 0 is the texture unit that render binds each command's texture to, and the unit
// setupState gives the sampler.
constexpr const char* kFragmentSource = R"(#version 450 core
layout(binding = 0) uniform sampler2D atlas;
in vec2 fragTexCoord;
in vec4 fragColour;
layout(location = 0) out vec4 outColour;
void main() {
  outColour = fragColour * texture(atlas, fragTexCoord);
}
)";

// Returns the shader name, or 0 after logging at most 1024 bytes of the compile log and deleting
// the shader.
GLuint compile(GLenum stage, const char* source) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  debugTrace("user interface shader not compiled: %hs\r\n", log);
  glDeleteShader(shader);
  return 0;
}

// Returns 0 when either stage failed or linking failed. The shaders can be deleted after linking
// because the attached program keeps them until it goes.
GLuint link() {
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexSource);
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentSource);
  GLuint program = 0;
  if (vs && fs) {
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      debugTrace("user interface program not linked: %hs\r\n", log);
      glDeleteProgram(program);
      program = 0;
    }
  }
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return program;
}

// The texture of a draw command: ImGui carries our GL names in its texture ids.
GLuint textureName(ImTextureID id) { return static_cast<GLuint>(reinterpret_cast<intptr_t>(id)); }
// The inverse of textureName, used to put the font texture's name into the atlas.
ImTextureID textureId(GLuint name) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)); }

}  // namespace

bool ImGuiGlRenderer::init() {
  // Frees anything from an earlier init, so calling it twice leaks nothing.
  shutdown();
  // epoxy reports the version times ten, so 4.5 is 45 and the trace prints 45 / 10 and 45 % 10.
  if (epoxy_gl_version() < 45) {
    debugTrace("the user interface needs OpenGL 4.5, the context has %d.%d\r\n", epoxy_gl_version() / 10,
               epoxy_gl_version() % 10);
    return false;
  }
  program_ = link();
  if (!program_) return false;
  projectionLocation_ = glGetUniformLocation(program_, "projection");

  glCreateBuffers(1, &vertexBuffer_);
  glCreateBuffers(1, &indexBuffer_);
  glCreateVertexArrays(1, &vertexArray_);
  // Binding point 0 reads one ImDrawVert per vertex, and the element buffer becomes part of the
  // vertex array's state.
  glVertexArrayVertexBuffer(vertexArray_, 0, vertexBuffer_, 0, sizeof(ImDrawVert));
  glVertexArrayElementBuffer(vertexArray_, indexBuffer_);
  // Colour is four bytes normalised to 0..1, so 255 reaches the shader as 1.0.
  const struct {
    GLuint location;
    GLint size;
    GLenum type;
    GLboolean normalised;
    GLuint offset;
  } attributes[] = {
      {0, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, pos)},
      {1, 2, GL_FLOAT, GL_FALSE, offsetof(ImDrawVert, uv)},
      {2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(ImDrawVert, col)},
  };
  for (const auto& a : attributes) {
    glEnableVertexArrayAttrib(vertexArray_, a.location);
    glVertexArrayAttribFormat(vertexArray_, a.location, a.size, a.type, a.normalised, a.offset);
    glVertexArrayAttribBinding(vertexArray_, a.location, 0);
  }

  // Bound to unit 0 in setupState, so its linear filtering and edge clamping override the
  // texture's own parameters.
  glCreateSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  if (!updateFontTexture()) {
    // Deletes the program, buffers and sampler made above, so a false result keeps nothing.
    shutdown();
    return false;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "qorin_opengl45";
  // Lists of more than 65,536 vertices are drawn in parts with a base vertex.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  return true;
}

bool ImGuiGlRenderer::updateFontTexture() {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0, height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // A null pointer or a zero-sized atlas fails before the old texture is touched.
  if (!pixels || width <= 0 || height <= 0) {
    debugTrace("the user interface font atlas is empty\r\n");
    return false;
  }
  if (fontTexture_) glDeleteTextures(1, &fontTexture_);
  fontTexture_ = 0;
  // Drains errors left by earlier calls, so the check after the upload sees only this upload's
  // errors.
  while (glGetError() != GL_NO_ERROR) {
  }
  glCreateTextures(GL_TEXTURE_2D, 1, &fontTexture_);
  // Immutable storage with a single level and no mipmaps, which matches the sampler's GL_LINEAR
  // minification.
  glTextureStorage2D(fontTexture_, 1, GL_RGBA8, width, height);
  {
    GlUnpackGuard unpack;
    glTextureSubImage2D(fontTexture_, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  if (glGetError() != GL_NO_ERROR) {
    debugTrace("the user interface font texture (%d x %d) could not be made\r\n", width, height);
    glDeleteTextures(1, &fontTexture_);
    fontTexture_ = 0;
    // Clears the atlas id so no later draw command names the deleted texture.
    io.Fonts->SetTexID(nullptr);
    return false;
  }
  io.Fonts->SetTexID(textureId(fontTexture_));
  return true;
}

void ImGuiGlRenderer::shutdown() {
  if (fontTexture_) {
    glDeleteTextures(1, &fontTexture_);
    // The ImGui context may already be gone when shutdown runs, and then only the GL objects are
    // deleted.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
  }
  if (sampler_) glDeleteSamplers(1, &sampler_);
  if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (program_) glDeleteProgram(program_);
  // After the zeroing, a second shutdown deletes nothing and ready() returns false.
  fontTexture_ = sampler_ = vertexArray_ = vertexBuffer_ = indexBuffer_ = program_ = 0;
  projectionLocation_ = -1;
}

void ImGuiGlRenderer::setupState(const ImDrawData* data, int framebufferWidth, int framebufferHeight) {
  glEnable(GL_BLEND);
  // Colour blends with the source alpha. Alpha adds the source alpha to the destination alpha
  // scaled by one minus the source alpha.
  glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
  // Colour blends by the vertex alpha; the window's alpha gathers coverage.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // The frame's depth, stencil and culling would hide or drop UI triangles. render's GlStateGuard
  // puts these back afterwards.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_PRIMITIVE_RESTART);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glEnable(GL_SCISSOR_TEST);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The device draws with an upper-left origin; these lists use OpenGL's own.
  glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  // Covers the whole framebuffer, and the scissor box in render limits each draw.
  glViewport(0, 0, framebufferWidth, framebufferHeight);

  // Display rectangle to clip space, y down as ImGui lays out.
  float left = data->DisplayPos.x;
  float right = data->DisplayPos.x + data->DisplaySize.x;
  float top = data->DisplayPos.y;
  float bottom = data->DisplayPos.y + data->DisplaySize.y;
  // Column-major, uploaded untransposed. For DisplayPos (0,0) and size 800x600, x = 800 maps to
  // 2*800/800 - 1 = 1, y = 0 maps to (0+600)/600 = 1 at the top, and y = 600 maps to -2 + 1 = -1
  // at the bottom.
  const float projection[16] = {
      2.0f / (right - left),           0.0f, 0.0f, 0.0f,
      0.0f, 2.0f / (top - bottom),           0.0f, 0.0f,
      0.0f, 0.0f, -1.0f, 0.0f,
      (right + left) / (left - right), (top + bottom) / (bottom - top), 0.0f, 1.0f,
  };
  glUseProgram(program_);
  glUniformMatrix4fv(projectionLocation_, 1, GL_FALSE, projection);
  glBindVertexArray(vertexArray_);
  glActiveTexture(GL_TEXTURE0);
  // Texture unit 0 gets each command's texture in render, through this sampler.
  glBindSampler(0, sampler_);
}

void ImGuiGlRenderer::render(const ImDrawData* data) {
  // Before init, or with an empty frame, nothing is drawn and no GL state is touched.
  if (!program_ || !data || data->CmdListsCount <= 0) return;
  // For example, a display of 1280x720 at scale 2 gives a 2560x1440 framebuffer. A minimized
  // window gives 0 and returns early.
  int framebufferWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
  int framebufferHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
  if (framebufferWidth <= 0 || framebufferHeight <= 0) return;

  // Saves the caller's state on entry and restores it when render returns.
  GlStateGuard keep;
  setupState(data, framebufferWidth, framebufferHeight);
  const ImVec2 origin = data->DisplayPos;
  const ImVec2 scale = data->FramebufferScale;
  const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    // Each list replaces the whole contents of both buffers, and then its commands are drawn
    // before the next list overwrites them.
    glNamedBufferData(vertexBuffer_, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                      list->VtxBuffer.Data, GL_STREAM_DRAW);
    glNamedBufferData(indexBuffer_, static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                      list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (int c = 0; c < list->CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list->CmdBuffer[c];
      if (cmd.UserCallback) {
        // This marker asks for the pipeline to be set again after a user callback changed GL
        // state. Any other callback is called with the list and command.
        if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
          setupState(data, framebufferWidth, framebufferHeight);
        } else {
          cmd.UserCallback(list, &cmd);
        }
        continue;
      }
      // The clip rectangle in framebuffer pixels, cut to the framebuffer.
      float x1 = (cmd.ClipRect.x - origin.x) * scale.x;
      float y1 = (cmd.ClipRect.y - origin.y) * scale.y;
      float x2 = (cmd.ClipRect.z - origin.x) * scale.x;
      float y2 = (cmd.ClipRect.w - origin.y) * scale.y;
      // Only the low edges are clamped to 0 and the high edges to the framebuffer size. A box
      // lying wholly outside ends with x2 <= x1 or y2 <= y1 and is skipped below.
      if (x1 < 0.0f) x1 = 0.0f;
      if (y1 < 0.0f) y1 = 0.0f;
      if (x2 > static_cast<float>(framebufferWidth)) x2 = static_cast<float>(framebufferWidth);
      if (y2 > static_cast<float>(framebufferHeight)) y2 = static_cast<float>(framebufferHeight);
      if (x2 <= x1 || y2 <= y1 || cmd.ElemCount == 0) continue;
      // Scissor boxes count rows from the bottom.
      glScissor(static_cast<GLint>(x1), static_cast<GLint>(static_cast<float>(framebufferHeight) - y2),
                static_cast<GLsizei>(x2 - x1), static_cast<GLsizei>(y2 - y1));
      // The id of a command is the GL name that textureId put into it.
      glBindTexture(GL_TEXTURE_2D, textureName(cmd.GetTexID()));
      // The index offset is in bytes into the element buffer, so IdxOffset 300 with 16-bit indices
      // starts at byte 600. VtxOffset is added to every index.
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)),
                               static_cast<GLint>(cmd.VtxOffset));
    }
  }
}

}  // namespace qorin::gui
