#pragma once
// Keeps the OpenGL state that drawing the user interface changes and puts it
// back afterwards: the graphics device shares the context and turns its
// Direct3D state into OpenGL state only when that state is set, so anything
// left changed here would leak into its next frame.
#include <epoxy/gl.h>

namespace qorin::gui {

class GlStateGuard {
 public:
  GlStateGuard();
  ~GlStateGuard();
  GlStateGuard(const GlStateGuard&) = delete;
  GlStateGuard& operator=(const GlStateGuard&) = delete;

 private:
  GLint program_ = 0, vertexArray_ = 0, arrayBuffer_ = 0, activeTexture_ = 0;
  GLint texture0_ = 0, sampler0_ = 0;
  GLint viewport_[4] = {}, scissorBox_[4] = {};
  GLint clipOrigin_ = GL_LOWER_LEFT, clipDepth_ = GL_NEGATIVE_ONE_TO_ONE;
  GLint blendSrcRgb_ = 0, blendDstRgb_ = 0, blendSrcAlpha_ = 0, blendDstAlpha_ = 0;
  GLint blendEqRgb_ = 0, blendEqAlpha_ = 0;
  GLint polygonMode_[2] = {GL_FILL, GL_FILL};
  GLboolean colorMask_[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  GLboolean depthMask_ = GL_TRUE;
  GLboolean blend_ = GL_FALSE, cull_ = GL_FALSE, depth_ = GL_FALSE, stencil_ = GL_FALSE, scissor_ = GL_FALSE;
  GLboolean primitiveRestart_ = GL_FALSE, srgb_ = GL_FALSE;
};

// The same for pixel uploads: the unpack layout and buffer, set to tightly
// packed rows from client memory while the guard lives.
class GlUnpackGuard {
 public:
  GlUnpackGuard();
  ~GlUnpackGuard();
  GlUnpackGuard(const GlUnpackGuard&) = delete;
  GlUnpackGuard& operator=(const GlUnpackGuard&) = delete;

 private:
  GLint alignment_ = 4, rowLength_ = 0, skipRows_ = 0, skipPixels_ = 0, imageHeight_ = 0, skipImages_ = 0;
  GLint unpackBuffer_ = 0;
  GLboolean swapBytes_ = GL_FALSE, lsbFirst_ = GL_FALSE;
};

}  // namespace qorin::gui
