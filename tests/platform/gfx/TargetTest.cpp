// Clearing, orientation, pixel centres, render to texture, Present.
#include "GfxFixture.h"

namespace qorin::gfx::test {
namespace {

class TargetTest : public GfxTest {};

const Vector4 kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

TEST_F(TargetTest, ClearFillsTheViewportAndRectanglesOnly) {
  ASSERT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0), D3D_OK);
  // Rectangles are x1, y1, x2, y2 with rows counted from the top.
  const int32_t rect[4] = {0, 0, int32_t(kSize), 2};
  ASSERT_EQ(device()->Clear(1, rect, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
  D3DVIEWPORT9 viewport{4, 8, 4, 4, 0.0f, 1.0f};
  ASSERT_EQ(device()->SetViewport(&viewport), D3D_OK);
  ASSERT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  PixelImage image = readTarget();
  ASSERT_EQ(image.width, kSize);
  EXPECT_EQ(image.argb(0, 0), 0xFFFF0000u);  // top rows: the rectangle
  EXPECT_EQ(image.argb(5, 1), 0xFFFF0000u);
  EXPECT_EQ(image.argb(0, 2), 0xFF0000FFu);
  EXPECT_EQ(image.argb(4, 8), 0xFF00FF00u);  // the viewport
  EXPECT_EQ(image.argb(7, 11), 0xFF00FF00u);
  EXPECT_EQ(image.argb(8, 11), 0xFF0000FFu);
  EXPECT_EQ(image.argb(4, 12), 0xFF0000FFu);
}

TEST_F(TargetTest, UpperClipSpaceIsTheTopRow) {
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  RefPtr<PixelShader> ps = pixelShader(kConstantPixelShader);
  const float red[4] = {1, 0, 0, 1};
  device()->SetPixelShaderConstantF(0, red, 1);
  // Clip-space y from 0 to 1 is the upper half in Direct3D.
  ASSERT_EQ(drawRect(ps.get(), -1, 1, 1, 0), D3D_OK);
  PixelImage image = readTarget();
  EXPECT_TRUE(nearColour(image.at(3, 0), kRed));
  EXPECT_TRUE(nearColour(image.at(3, kSize / 2 - 1), kRed));
  EXPECT_TRUE(nearColour(image.at(3, kSize / 2), kBlue));
  EXPECT_TRUE(nearColour(image.at(3, kSize - 1), kBlue));
}

TEST_F(TargetTest, TextureTopRowIsSampledAtVZero) {
  RefPtr<Texture> texture;
  ASSERT_EQ(device()->CreateTexture(1, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.put()),
            D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
  auto* bits = static_cast<uint8_t*>(locked.pBits);
  const uint8_t top[4] = {0, 0, 255, 255}, bottom[4] = {0, 255, 0, 255};  // B, G, R, A
  std::memcpy(bits, top, 4);
  std::memcpy(bits + locked.Pitch, bottom, 4);
  ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
  device()->SetTexture(0, texture.get());
  RefPtr<PixelShader> ps = pixelShader(kTexturePixelShader);
  ASSERT_EQ(drawRect(ps.get(), -1, 1, 1, -1), D3D_OK);
  PixelImage image = readTarget();
  EXPECT_TRUE(nearColour(image.at(5, 0), kRed));
  EXPECT_TRUE(nearColour(image.at(5, kSize - 1), kGreen));
}

TEST_F(TargetTest, PixelCentresLieOnWholeCoordinates) {
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  RefPtr<PixelShader> ps = pixelShader(kConstantPixelShader);
  const float white[4] = {1, 1, 1, 1};
  device()->SetPixelShaderConstantF(0, white, 1);
  // Screen x from 0.75 to 1.25 and y from 2.75 to 3.25 contain the centre of
  // pixel (1, 3) only when centres are whole numbers.
  auto clipX = [](float x) { return x / kSize * 2 - 1; };
  auto clipY = [](float y) { return 1 - y / kSize * 2; };
  ASSERT_EQ(drawRect(ps.get(), clipX(0.75f), clipY(2.75f), clipX(1.25f), clipY(3.25f)), D3D_OK);
  PixelImage image = readTarget();
  int lit = 0;
  for (uint32_t y = 0; y < kSize; ++y)
    for (uint32_t x = 0; x < kSize; ++x) lit += image.argb(x, y) == 0xFFFFFFFFu;
  EXPECT_EQ(lit, 1);
  EXPECT_EQ(image.argb(1, 3), 0xFFFFFFFFu);
}

// Values interpolated over a full-target quad are taken exactly at the whole
// numbers: pixel (x, y) reads (x / width, y / height). The device once moved
// the picture a 128th of a pixel short of half, and every texture lookup was
// that far off what Direct3D 9 samples (a frame of the demo's sword differed
// in 300 pixels, all on its tile texture seen edge-on); a top edge through a
// row of pixel centres still takes that row (the second draw).
TEST_F(TargetTest, InterpolatedValuesAreTakenAtWholeNumberCoordinates) {
  RefPtr<Texture> target;
  ASSERT_EQ(device()->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT,
                                    target.put()),
            D3D_OK);
  RefPtr<Surface> back, level;
  ASSERT_EQ(device()->GetRenderTarget(0, back.put()), D3D_OK);
  ASSERT_EQ(target->GetSurfaceLevel(0, level.put()), D3D_OK);
  ASSERT_EQ(device()->SetRenderTarget(0, level.get()), D3D_OK);
  device()->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  ASSERT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  RefPtr<PixelShader> ps = pixelShader("ps_3_0\ndcl_texcoord v0\nmov oC0, v0\n");
  ASSERT_EQ(drawRect(ps.get(), -1, 1, 1, -1), D3D_OK);
  // The lower half again, its top edge exactly on row kSize / 2's centres.
  ASSERT_EQ(drawRect(ps.get(), -1, 0, 1, -1, 0.5f, 1.0f), D3D_OK);
  PixelImage image;
  ASSERT_EQ(device()->ReadSurfacePixels(level.get(), image), D3D_OK);
  device()->SetRenderTarget(0, back.get());
  device()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const Vector4 got = image.at(x, y);
      const float lowerHalf = y >= kSize / 2 ? 1.0f : 0.0f;
      const float v = lowerHalf > 0 ? float(y - kSize / 2) / (kSize / 2) : float(y) / kSize;
      EXPECT_NEAR(got.x, float(x) / kSize, 1e-6f) << x << "," << y;
      EXPECT_NEAR(got.y, v, 1e-6f) << x << "," << y;
      EXPECT_EQ(got.z, lowerHalf) << x << "," << y;
    }
  }
}

TEST_F(TargetTest, RenderToTextureThenSampleIt) {
  RefPtr<Texture> target;
  ASSERT_EQ(D3DXCreateTexture(device(), 512, 512, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16, D3DPOOL_DEFAULT,
                              target.put()),
            D3D_OK);
  EXPECT_EQ(target->GetLevelCount(), 10u);
  RefPtr<Surface> depth;
  ASSERT_EQ(device()->CreateDepthStencilSurface(512, 512, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, depth.put()),
            D3D_OK);
  RefPtr<Surface> back, backDepth, level0;
  ASSERT_EQ(device()->GetRenderTarget(0, back.put()), D3D_OK);
  ASSERT_EQ(device()->GetDepthStencilSurface(backDepth.put()), D3D_OK);
  ASSERT_EQ(target->GetSurfaceLevel(0, level0.put()), D3D_OK);
  ASSERT_EQ(device()->SetDepthStencilSurface(depth.get()), D3D_OK);
  ASSERT_EQ(device()->SetRenderTarget(0, level0.get()), D3D_OK);
  D3DVIEWPORT9 viewport;
  device()->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 512u);  // setting a target resets the viewport to it
  ASSERT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0), D3D_OK);
  RefPtr<PixelShader> ps = pixelShader(kConstantPixelShader);
  const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  device()->SetPixelShaderConstantF(0, colour, 1);
  ASSERT_EQ(drawRect(ps.get(), -1, 1, 1, 0), D3D_OK);  // the upper half

  PixelImage rendered;
  ASSERT_EQ(device()->ReadSurfacePixels(level0.get(), rendered), D3D_OK);
  EXPECT_TRUE(nearColour(rendered.at(100, 10), {0.25f, 0.5f, 0.75f, 1.0f}, 1e-3f));
  EXPECT_TRUE(nearColour(rendered.at(100, 400), {0, 0, 0, 0}, 1e-3f));

  ASSERT_EQ(device()->SetRenderTarget(0, back.get()), D3D_OK);
  ASSERT_EQ(device()->SetDepthStencilSurface(backDepth.get()), D3D_OK);
  device()->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, kSize);
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
  device()->SetTexture(0, target.get());
  device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  RefPtr<PixelShader> sample = pixelShader(kTexturePixelShader);
  ASSERT_EQ(drawRect(sample.get(), -1, 1, 1, -1), D3D_OK);
  device()->SetTexture(0, nullptr);
  PixelImage image = readTarget();
  EXPECT_TRUE(nearColour(image.at(4, 2), {0.25f, 0.5f, 0.75f, 1.0f}));
  // The back buffer has no alpha of its own (X8R8G8B8): it reads 1.
  EXPECT_TRUE(nearColour(image.at(4, kSize - 3), {0, 0, 0, 1}));
}

TEST_F(TargetTest, PresentReportsALostDevice) {
  RefPtr<Device> own = createHeadlessDevice(kSize, kSize);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->Present(), D3D_OK);
  own->simulateDeviceLoss();
  EXPECT_EQ(own->Present(), D3DERR_DEVICELOST);
  EXPECT_EQ(own->Present(), D3DERR_DEVICELOST);
}

TEST_F(TargetTest, DepthSurfaceReadsBackDepth) {
  device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  RefPtr<PixelShader> ps = pixelShader(kConstantPixelShader);
  ASSERT_EQ(drawRect(ps.get(), -1, 1, 1, -1, 0.25f), D3D_OK);
  RefPtr<Surface> depth;
  ASSERT_EQ(device()->GetDepthStencilSurface(depth.put()), D3D_OK);
  PixelImage image;
  ASSERT_EQ(device()->ReadSurfacePixels(depth.get(), image), D3D_OK);
  EXPECT_NEAR(image.at(3, 3).x, 0.25f, 1e-3f);
}

// The back buffer takes a new size while the device lives (the viewer's
// sharp picture): the targets set to it follow, the viewport covers it and
// depth works at the new size. Put back for the next test.
TEST_F(TargetTest, ResizedBackBufferIsTheTargetAtItsNewSize) {
  const LiveObjectCounts before = device()->liveObjects();
  ASSERT_EQ(device()->ResizeBackBuffer(24, 10), D3D_OK);
  {
    RefPtr<Surface> back, target, depth;
    ASSERT_EQ(device()->GetBackBuffer(0, 0, 0, back.put()), D3D_OK);
    ASSERT_EQ(device()->GetRenderTarget(0, target.put()), D3D_OK);
    ASSERT_EQ(device()->GetDepthStencilSurface(depth.put()), D3D_OK);
    EXPECT_EQ(target.get(), back.get());
    for (Surface* surface : {back.get(), depth.get()}) {
      D3DSURFACE_DESC desc;
      ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
      EXPECT_EQ(desc.Width, 24u);
      EXPECT_EQ(desc.Height, 10u);
    }
    D3DVIEWPORT9 viewport;
    ASSERT_EQ(device()->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 24u);
    EXPECT_EQ(viewport.Height, 10u);

    ASSERT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    RefPtr<PixelShader> ps = pixelShader(kConstantPixelShader);
    const float green[4] = {0, 1, 0, 1};
    device()->SetPixelShaderConstantF(0, green, 1);
    ASSERT_EQ(drawRect(ps.get(), 0, 1, 1, -1, 0.25f), D3D_OK);  // the right half
    const PixelImage image = readTarget();
    ASSERT_EQ(image.width, 24u);
    ASSERT_EQ(image.height, 10u);
    EXPECT_EQ(image.argb(20, 5), 0xFF00FF00u);
    EXPECT_EQ(image.argb(3, 5), 0xFF000000u);
    PixelImage depthImage;
    ASSERT_EQ(device()->ReadSurfacePixels(depth.get(), depthImage), D3D_OK);
    EXPECT_NEAR(depthImage.at(20, 5).x, 0.25f, 1e-3f);
  }
  EXPECT_EQ(device()->ResizeBackBuffer(0, 10), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->ResizeBackBuffer(24, 9000), D3DERR_INVALIDCALL);
  ASSERT_EQ(device()->ResizeBackBuffer(kSize, kSize), D3D_OK);
  EXPECT_EQ(device()->liveObjects().surfaces, before.surfaces);  // the old pair let go
}

// As in Direct3D 9: asking for a level again hands out the same surface, and
// the surface counts on its texture's count, so a level held as the render
// target keeps the texture (and drawing into it) alive after the texture's
// own reference goes.
TEST_F(TargetTest, ALevelIsOneSurfaceCountedOnItsTexture) {
  const LiveObjectCounts before = device()->liveObjects();
  Texture* target = nullptr;
  ASSERT_EQ(device()->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
            D3D_OK);
  Surface* first = nullptr;
  Surface* again = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &first), D3D_OK);
  ASSERT_EQ(target->GetSurfaceLevel(0, &again), D3D_OK);
  EXPECT_EQ(first, again);
  EXPECT_EQ(again->Release(), 2u);  // the texture's own and first's
  EXPECT_EQ(target->Release(), 1u);
  EXPECT_EQ(device()->liveObjects().textures, before.textures + 1);

  RefPtr<Surface> back;
  ASSERT_EQ(device()->GetRenderTarget(0, back.put()), D3D_OK);
  ASSERT_EQ(device()->SetRenderTarget(0, first), D3D_OK);
  EXPECT_EQ(first->Release(), 1u);  // the device's reference is left
  ASSERT_EQ(device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff00ff00, 1.0f, 0), D3D_OK);
  PixelImage image;
  RefPtr<Surface> current;
  ASSERT_EQ(device()->GetRenderTarget(0, current.put()), D3D_OK);
  ASSERT_EQ(device()->ReadSurfacePixels(current.get(), image), D3D_OK);
  EXPECT_TRUE(nearColour(image.at(1, 1), {0, 1, 0, 1}));
  current.reset();
  ASSERT_EQ(device()->SetRenderTarget(0, back.get()), D3D_OK);
  EXPECT_EQ(device()->liveObjects().textures, before.textures);  // the last reference went with the target
}

TEST_F(TargetTest, InvalidTargetCallsFail) {
  RefPtr<Texture> plain;
  ASSERT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, plain.put()), D3D_OK);
  RefPtr<Surface> level;
  ASSERT_EQ(plain->GetSurfaceLevel(0, level.put()), D3D_OK);
  EXPECT_EQ(device()->SetRenderTarget(0, level.get()), D3DERR_INVALIDCALL);  // not a render target
  EXPECT_EQ(device()->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->SetDepthStencilSurface(level.get()), D3DERR_INVALIDCALL);
  RefPtr<Surface> none;
  EXPECT_EQ(plain->GetSurfaceLevel(1, none.put()), D3DERR_INVALIDCALL);
  EXPECT_EQ(device()->CreateDepthStencilSurface(0, 4, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, none.put()),
            D3DERR_INVALIDCALL);
  D3DVIEWPORT9 tooLarge{0, 0, kSize + 1, kSize, 0, 1};
  EXPECT_EQ(device()->SetViewport(&tooLarge), D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace qorin::gfx::test
