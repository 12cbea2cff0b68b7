/*
 * Saves OpenGL state and puts it back when the guard is destroyed. GlStateGuard records the
 * program, bindings, viewport, scissor, clip control, blend, masks and enable bits; apart from the
 * active texture unit, it changes nothing until its destructor restores them. GlUnpackGuard
 * records the pixel unpack state and then resets it to tightly packed client memory for as long as
 * it lives. Each guard must be constructed and destroyed with the same context current.
 */
#include "platform/ui/GlStateGuard.h"

namespace qorin::gui {
namespace {

void setEnabled(GLenum capability, GLboolean on) { on ? glEnable(capability) : glDisable(capability); }

}  // namespace

GlStateGuard::GlStateGuard() {
  glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray_);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
  // Texture and sampler bindings are per unit, so unit 0's are read here; the active unit stays 0
  // until the destructor restores the saved one.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture0_);
  glGetIntegerv(GL_SAMPLER_BINDING, &sampler0_);
  glGetIntegerv(GL_VIEWPORT, viewport_);
  glGetIntegerv(GL_SCISSOR_BOX, scissorBox_);
  glGetIntegerv(GL_CLIP_ORIGIN, &clipOrigin_);
  glGetIntegerv(GL_CLIP_DEPTH_MODE, &clipDepth_);
  glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb_);
  glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb_);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha_);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha_);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb_);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha_);
  // GL_POLYGON_MODE writes two values, hence the two-element array.
  glGetIntegerv(GL_POLYGON_MODE, polygonMode_);
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask_);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
  blend_ = glIsEnabled(GL_BLEND);
  cull_ = glIsEnabled(GL_CULL_FACE);
  depth_ = glIsEnabled(GL_DEPTH_TEST);
  stencil_ = glIsEnabled(GL_STENCIL_TEST);
  scissor_ = glIsEnabled(GL_SCISSOR_TEST);
  primitiveRestart_ = glIsEnabled(GL_PRIMITIVE_RESTART);
  srgb_ = glIsEnabled(GL_FRAMEBUFFER_SRGB);
}

GlStateGuard::~GlStateGuard() {
  glUseProgram(static_cast<GLuint>(program_));
  glBindVertexArray(static_cast<GLuint>(vertexArray_));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
  // Unit 0 is selected again to rebind its texture and sampler; only then is the saved active unit
  // restored, otherwise they would land on the wrong unit.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture0_));
  glBindSampler(0, static_cast<GLuint>(sampler0_));
  glActiveTexture(static_cast<GLenum>(activeTexture_));
  glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
  glScissor(scissorBox_[0], scissorBox_[1], scissorBox_[2], scissorBox_[3]);
  // Puts back the clip origin and depth mode the device set, for example GL_LOWER_LEFT with
  // GL_ZERO_TO_ONE.
  glClipControl(static_cast<GLenum>(clipOrigin_), static_cast<GLenum>(clipDepth_));
  glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb_), static_cast<GLenum>(blendDstRgb_),
                      static_cast<GLenum>(blendSrcAlpha_), static_cast<GLenum>(blendDstAlpha_));
  glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb_), static_cast<GLenum>(blendEqAlpha_));
  // Core profiles keep one polygon mode for both faces.
  glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode_[0]));
  glColorMask(colorMask_[0], colorMask_[1], colorMask_[2], colorMask_[3]);
  glDepthMask(depthMask_);
  // Each flag is restored with glEnable or glDisable according to the saved value.
  setEnabled(GL_BLEND, blend_);
  setEnabled(GL_CULL_FACE, cull_);
  setEnabled(GL_DEPTH_TEST, depth_);
  setEnabled(GL_STENCIL_TEST, stencil_);
  setEnabled(GL_SCISSOR_TEST, scissor_);
  setEnabled(GL_PRIMITIVE_RESTART, primitiveRestart_);
  setEnabled(GL_FRAMEBUFFER_SRGB, srgb_);
}

GlUnpackGuard::GlUnpackGuard() {
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength_);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows_);
  glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels_);
  glGetIntegerv(GL_UNPACK_IMAGE_HEIGHT, &imageHeight_);
  glGetIntegerv(GL_UNPACK_SKIP_IMAGES, &skipImages_);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer_);
  glGetBooleanv(GL_UNPACK_SWAP_BYTES, &swapBytes_);
  glGetBooleanv(GL_UNPACK_LSB_FIRST, &lsbFirst_);
  // With no unpack buffer bound, upload pointers are read as client memory addresses rather than
  // offsets into a buffer.
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  // Alignment 1 takes rows of any byte length: five 3-byte pixels make a 15-byte row that needs no
  // padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
  glPixelStorei(GL_UNPACK_SKIP_IMAGES, 0);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
}

GlUnpackGuard::~GlUnpackGuard() {
  // Restores the saved values in the same order; the saved unpack buffer is rebound last.
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength_);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows_);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels_);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, imageHeight_);
  glPixelStorei(GL_UNPACK_SKIP_IMAGES, skipImages_);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, swapBytes_);
  glPixelStorei(GL_UNPACK_LSB_FIRST, lsbFirst_);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer_));
}

}  // namespace qorin::gui
