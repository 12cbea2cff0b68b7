// The user interface renderer on a headless context: what it draws lands
// where ImGui placed it (top row first, clip rectangles honoured, lists past
// 65,536 vertices), and the OpenGL state the device relies on is left as it was.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GlCore.h"
#include "platform/ui/ImGuiGlRenderer.h"

namespace qorin::gui {
namespace {

// This is the size of the render target every test draws into and reads back.
constexpr int kWidth = 64, kHeight = 48;
// The clear colour in pixel()'s 0xAARRGGBB layout.
constexpr uint32_t kBlack = 0xFF000000u;

class ImGuiGlRendererTest : public ::testing::Test {
 protected:
  // One context serves the whole suite. release() hands the raw pointer to the suite, and
  // TearDownTestSuite deletes it.
  static void SetUpTestSuite() {
    std::string error;
    context_ = gfx::createGlContext(nullptr, true, error).release();
    // The reason is kept so SetUp can skip each test with it.
    if (!context_) skipReason_ = "no headless OpenGL 4.5 context: " + error;
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }

  void SetUp() override {
    // TearDown still runs after a skip, so it checks context_ again before touching GL.
    if (!context_) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(context_->makeCurrent());
    // Each test gets a fresh ImGui context, and a null IniFilename means no settings file is read
    // or written.
    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = 1.0f / 60.0f;
    // init runs after the ImGui context exists. The vertex-offset test checks a backend flag in
    // this io.
    ASSERT_TRUE(renderer_.init());
    glCreateTextures(GL_TEXTURE_2D, 1, &colour_);
    glTextureStorage2D(colour_, 1, GL_RGBA8, kWidth, kHeight);
    glCreateFramebuffers(1, &framebuffer_);
    glNamedFramebufferTexture(framebuffer_, GL_COLOR_ATTACHMENT0, colour_, 0);
    // Binding the framebuffer makes the renderer draw into colour_ and glReadPixels read from it.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    const float black[4] = {0, 0, 0, 1};
    glClearNamedFramebufferfv(framebuffer_, GL_COLOR, 0, black);
  }
  void TearDown() override {
    if (!context_) return;
    // The renderer shuts down before the ImGui context it was set up with is destroyed.
    renderer_.shutdown();
    if (imgui_) ImGui::DestroyContext(imgui_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteTextures(1, &colour_);
  }

  // Draws whatever `build` adds to the foreground list in one ImGui frame.
  template <typename Build>
  void drawFrame(Build build) {
    ImGui::NewFrame();
    build(ImGui::GetForegroundDrawList());
    ImGui::Render();
    renderer_.render(ImGui::GetDrawData());
    // Any GL error raised while rendering fails the frame here.
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  // 0xAARRGGBB at (x, y), y counted from the top row.
  uint32_t pixel(int x, int y) {
    uint8_t p[4] = {};
    // glReadPixels counts rows from the bottom, so y = 0 reads row 47.
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    // The RGBA bytes are reordered to ARGB: opaque red (255, 0, 0, 255) becomes 0xFFFF0000.
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }

  static gfx::GlContext* context_;
  static std::string skipReason_;
  ImGuiContext* imgui_ = nullptr;
  ImGuiGlRenderer renderer_;
  GLuint colour_ = 0, framebuffer_ = 0;
};

gfx::GlContext* ImGuiGlRendererTest::context_ = nullptr;
std::string ImGuiGlRendererTest::skipReason_;

TEST_F(ImGuiGlRendererTest, DrawsWhereImGuiPlacesThingsWithinTheirClipRectangles) {
  // The device leaves Direct3D's upper-left origin set; the lists must not flip.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  drawFrame([](ImDrawList* d) {
    d->AddRectFilled(ImVec2(8, 4), ImVec2(24, 12), IM_COL32(255, 0, 0, 255));
    // The clip spans x 40 to 48, so the green rectangle from 32 to 60 should survive only in
    // columns 40 to 47.
    d->PushClipRect(ImVec2(40, 0), ImVec2(48, 48));
    d->AddRectFilled(ImVec2(32, 30), ImVec2(60, 40), IM_COL32(0, 255, 0, 255));
    d->PopClipRect();
    // Half-transparent blue over black blends to half blue.
    d->AddRectFilled(ImVec2(0, 40), ImVec2(8, 48), IM_COL32(0, 0, 255, 128));
  });
  struct Probe {
    int x, y;
    uint32_t argb;
  } probes[] = {
      {16, 8, 0xFFFF0000u},  {8, 4, 0xFFFF0000u}, {23, 11, 0xFFFF0000u}, {24, 8, kBlack}, {16, 12, kBlack},
      {16, 40, kBlack},      // nothing mirrored into the bottom half
      {44, 35, 0xFF00FF00u}, {40, 30, 0xFF00FF00u}, {47, 39, 0xFF00FF00u},
      {36, 35, kBlack},      {48, 35, kBlack},     {58, 35, kBlack},  // clipped away
  };
  for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.argb) << p.x << "," << p.y;
  uint32_t blended = pixel(4, 44);
  // Alpha 128 over black gives about 255 * 128 / 255 = 128 in blue, with red and green left at 0.
  EXPECT_NEAR(int(blended & 0xFF), 128, 2);
  EXPECT_EQ(blended & 0x00FFFF00u, 0u);
}

TEST_F(ImGuiGlRendererTest, ListsPastSixtyFiveThousandVerticesDrawInFull) {
  // ImGui uses VtxOffset to split a list past 65,536 vertices only when the backend sets this
  // flag.
  ASSERT_TRUE(ImGui::GetIO().BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset);
  drawFrame([](ImDrawList* d) {
    // 17,000 quads of 4 vertices: the last ones sit past the 16-bit index range.
    for (int i = 0; i < 16999; ++i) d->AddRectFilled(ImVec2(0, 0), ImVec2(1, 1), IM_COL32(10, 10, 10, 255));
    // 16,999 quads of 4 vertices are 67,996 vertices, so this rectangle's vertices all lie past
    // 65,536.
    d->AddRectFilled(ImVec2(50, 30), ImVec2(60, 40), IM_COL32(255, 255, 0, 255));
  });
  EXPECT_EQ(pixel(55, 35), 0xFFFFFF00u);
  EXPECT_EQ(pixel(45, 35), kBlack);
}

TEST_F(ImGuiGlRendererTest, TextUsesTheFontAtlas) {
  drawFrame([](ImDrawList* d) { d->AddText(ImVec2(2, 2), IM_COL32(255, 255, 255, 255), "MW"); });
  int lit = 0;
  // This counts pixels with a bright blue channel in the 24x16 box around the text.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) lit += (pixel(x, y) & 0xFF) > 128;
  EXPECT_GT(lit, 10);  // glyph strokes, not a solid block
  // Half the box, 192 pixels, is the limit that tells glyph strokes from a filled block.
  EXPECT_LT(lit, 16 * 24 / 2);
  EXPECT_EQ(pixel(40, 30), kBlack);
}

TEST_F(ImGuiGlRendererTest, LeavesTheDevicesStateAsItWas) {
  // A state the device could have left behind.
  GLuint sampler = 0, texture = 0;
  glCreateSamplers(1, &sampler);
  glCreateTextures(GL_TEXTURE_2D, 1, &texture);
  glBindSampler(0, sampler);
  // Unit 3 is active while unit 0 is bound through the unit-indexed call, so the renderer must
  // restore the active unit apart from unit 0's bindings.
  glActiveTexture(GL_TEXTURE3);
  glBindTextureUnit(0, texture);
  glUseProgram(0);
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glViewport(5, 6, 7, 8);
  glScissor(1, 2, 3, 4);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_COLOR, GL_ZERO);
  glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
  glEnable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // An alignment other than 4 shows whether the font upload restores the unpack state.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);

  drawFrame([](ImDrawList* d) { d->AddRectFilled(ImVec2(0, 0), ImVec2(10, 10), IM_COL32(255, 255, 255, 255)); });
  renderer_.updateFontTexture();  // uploads with its own unpack layout

  auto integer = [](GLenum name) {
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
  };
  GLint box[4], view[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  glGetIntegerv(GL_VIEWPORT, view);
  // The sampler binding query reads the active unit 3, which has no sampler bound.
  EXPECT_EQ(integer(GL_SAMPLER_BINDING), 0) << "unit 3 is active";
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(GLuint(integer(GL_SAMPLER_BINDING)), sampler);
  EXPECT_EQ(GLuint(integer(GL_TEXTURE_BINDING_2D)), texture);
  glActiveTexture(GL_TEXTURE3);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
  EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);
  EXPECT_EQ(integer(GL_CLIP_ORIGIN), GL_UPPER_LEFT);
  EXPECT_EQ(integer(GL_CLIP_DEPTH_MODE), GL_ZERO_TO_ONE);
  EXPECT_EQ(std::vector<GLint>(view, view + 4), std::vector<GLint>({5, 6, 7, 8}));
  EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>({1, 2, 3, 4}));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
  EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_DST_COLOR);
  EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
  EXPECT_EQ(integer(GL_BLEND_EQUATION_ALPHA), GL_MAX);
  GLboolean depthMask = GL_TRUE, colourMask[4];
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  EXPECT_FALSE(depthMask);
  EXPECT_TRUE(colourMask[0] && !colourMask[1] && colourMask[2] && !colourMask[3]);
  GLint polygon[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygon);
  EXPECT_EQ(polygon[0], GL_LINE);
  EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 8);

  // The context is shared by the suite, so the state returns to GL's defaults before the next
  // test.
  glActiveTexture(GL_TEXTURE0);
  glBindTextureUnit(0, 0);
  glBindSampler(0, 0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
  glDeleteSamplers(1, &sampler);
  glDeleteTextures(1, &texture);
}

}  // namespace
}  // namespace qorin::gui
