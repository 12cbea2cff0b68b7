// The viewer's device: made once (hardware, then the software rasteriser),
// its presentation parameters and settings, the per-frame targets, release,
// and the messages of a failed Present.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FreshState.h"
#include "platform/core/FileSystem.h"
#include "platform/core/MessageBox.h"
#include "render/RenderDevice.h"

namespace qorin::test {
namespace {

using namespace gfx;

// Each test starts from a FreshState, installs an in-memory file system so the device settings
// file never touches disk, and replaces the message box with a recorder that appends
// "caption:text" to boxes.
class RenderDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files = std::make_shared<MemoryFileSystem>();
    setFileSystem(files);
    setMessageBoxPresenter(
        [this](const std::string& text, const std::string& caption, unsigned) { boxes.push_back(caption + ":" + text); });
  }
  // Returns the settings file exactly as written into memory, or an empty string when nothing has
  // been written, so a find on it simply fails.
  std::string settings() const {
    auto found = files->files.find(kDeviceSettingsFile);
    return found == files->files.end() ? "" : std::string(found->second->begin(), found->second->end());
  }

  FreshState state;
  std::shared_ptr<MemoryFileSystem> files;
  std::vector<std::string> boxes;
};

// A null surface gives an all-zero description, so the field checks that follow fail instead of
// dereferencing null.
D3DSURFACE_DESC describe(Surface* surface) {
  D3DSURFACE_DESC desc{};
  if (surface) surface->GetDesc(&desc);
  return desc;
}

// Skips the test with the failure reason unless createDevice returns 1; the do/while(0) makes it
// one statement, and because GTEST_SKIP returns from the enclosing function it has to be used in
// the test body itself, not in a helper.
#define QORIN_REQUIRE_DEVICE()                                                              \
  do {                                                                                      \
    if (createDevice(nullptr) != 1) GTEST_SKIP() << "no device: " << deviceFailureReason(); \
  } while (0)

// The settings file is seeded with an older [DIRECT3D] section before creation, so the check below
// can see its LEVEL carried into the section the device writes.
TEST_F(RenderDeviceTest, MadeOnceWithTheViewersParameters) {
  EXPECT_EQ(renderDevice(), nullptr);
  const std::string old = "[DIRECT3D]\r\nLEVEL=3\r\n";
  files->put(kDeviceSettingsFile, std::vector<uint8_t>(old.begin(), old.end()));
  // Only this call asks for the settings to be written; the later repeated call uses the default
  // mode.
  if (createDevice(nullptr, DeviceSettingsWrite::Write) != 1) GTEST_SKIP() << "no device: " << deviceFailureReason();
  Device* device = renderDevice();
  ASSERT_NE(device, nullptr);
  const D3DPRESENT_PARAMETERS& p = presentParameters();
  EXPECT_EQ(p.BackBufferWidth, 1024u);
  EXPECT_EQ(p.BackBufferHeight, 1024u);
  EXPECT_EQ(p.BackBufferFormat, D3DFMT_UNKNOWN);
  EXPECT_EQ(p.BackBufferCount, 1u);
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(p.Windowed, 1);
  EXPECT_EQ(p.EnableAutoDepthStencil, 1);
  EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(p.PresentationInterval, 0u);
  // The level is carried from the old section to the new one.
  EXPECT_NE(settings().find("[GENERIC]"), std::string::npos) << settings();
  EXPECT_NE(settings().find("LEVEL=3"), std::string::npos) << settings();

  RefPtr<Surface> back;
  ASSERT_EQ(device->GetBackBuffer(0, 0, 0, back.put()), D3D_OK);
  EXPECT_EQ(describe(back.get()).Width, 1024u);
  EXPECT_EQ(describe(back.get()).Height, 1024u);
  RefPtr<Surface> depth;
  ASSERT_EQ(device->GetDepthStencilSurface(depth.put()), D3D_OK);
  EXPECT_EQ(describe(depth.get()).Format, D3DFMT_D16);

  // Without a hardware driver the software rasteriser is the device, and it draws.
  if (device->rendererInfo().software) {
    // Clearing the back buffer and reading one pixel inside its 1024x1024 area shows the software
    // device really draws, not just reports success.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
    PixelImage image;
    ASSERT_EQ(device->ReadSurfacePixels(back.get(), image), D3D_OK);
    EXPECT_EQ(image.argb(512, 700), 0xFF336699u);
  }

  // A second call changes nothing.
  files->files.clear();
  // The file map was emptied just before, so an empty map afterwards shows the repeated call wrote
  // nothing, and the same pointer shows no new device was made.
  EXPECT_EQ(createDevice(nullptr), 1);
  EXPECT_EQ(renderDevice(), device);
  EXPECT_TRUE(files->files.empty());
}

// Every call must tolerate the absence of a device: the two target creators and presentFrame
// report D3DERR_INVALIDCALL, and no message box is shown for it.
TEST_F(RenderDeviceTest, ReleaseClearsTheDeviceAndMayRunWithoutOne) {
  releaseDevice();  // nothing to release
  EXPECT_EQ(renderDevice(), nullptr);
  RefPtr<Texture> texture;
  EXPECT_EQ(createNormalTexture(texture.put()), D3DERR_INVALIDCALL);
  RefPtr<Surface> surface;
  EXPECT_EQ(createNormalDepthSurface(surface.put()), D3DERR_INVALIDCALL);
  EXPECT_EQ(presentFrame(), D3DERR_INVALIDCALL);
  EXPECT_TRUE(boxes.empty());

  QORIN_REQUIRE_DEVICE();
  releaseDevice();
  EXPECT_EQ(renderDevice(), nullptr);
  // A second release right after the first must also be harmless.
  releaseDevice();
  // A new device can be made after a release.
  EXPECT_EQ(createDevice(nullptr), 1);
  EXPECT_NE(renderDevice(), nullptr);
}

TEST_F(RenderDeviceTest, PerFrameTargets) {
  QORIN_REQUIRE_DEVICE();
  RefPtr<Texture> normal;
  ASSERT_EQ(createNormalTexture(normal.put()), D3D_OK);
  // 512 halved nine times reaches 1, giving ten levels in all.
  EXPECT_EQ(normal->GetLevelCount(), 10u);  // 512 down to 1
  RefPtr<Surface> level;
  ASSERT_EQ(normal->GetSurfaceLevel(0, level.put()), D3D_OK);
  EXPECT_EQ(describe(level.get()).Width, 512u);
  EXPECT_EQ(describe(level.get()).Format, D3DFMT_A16B16G16R16);
  EXPECT_TRUE(describe(level.get()).Usage & D3DUSAGE_RENDERTARGET);
  RefPtr<Surface> depth;
  ASSERT_EQ(createNormalDepthSurface(depth.put()), D3D_OK);
  EXPECT_EQ(describe(depth.get()).Width, 512u);
  EXPECT_EQ(describe(depth.get()).Format, D3DFMT_D16);

  // The frame's order: keep the back buffer and depth, draw into the normal
  // texture with its depth, then put the kept ones back.
  Device* device = renderDevice();
  RefPtr<Surface> back, backDepth;
  ASSERT_EQ(device->GetRenderTarget(0, back.put()), D3D_OK);
  ASSERT_EQ(device->GetDepthStencilSurface(backDepth.put()), D3D_OK);
  ASSERT_EQ(device->SetDepthStencilSurface(depth.get()), D3D_OK);
  ASSERT_EQ(device->SetRenderTarget(0, level.get()), D3D_OK);
  // The normal texture's own 512-pixel depth surface is bound before its clear, so the depth clear
  // goes to the surface sized for that target.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0080FF, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device->SetRenderTarget(0, back.get()), D3D_OK);
  ASSERT_EQ(device->SetDepthStencilSurface(backDepth.get()), D3D_OK);
  PixelImage image;
  ASSERT_EQ(device->ReadSurfacePixels(level.get(), image), D3D_OK);
  EXPECT_EQ(image.width, 512u);
  // The colour is read back after the back buffer and its depth are restored, so it shows the
  // texture keeps what was drawn once it is no longer the target.
  EXPECT_EQ(image.argb(10, 500), 0xFF0080FFu);
}

// After the simulated loss every failing Present shows its own box, so two failures give two
// identical entries rather than one.
TEST_F(RenderDeviceTest, FailedPresentShowsItsMessage) {
  QORIN_REQUIRE_DEVICE();
  EXPECT_EQ(presentFrame(), D3D_OK);
  EXPECT_TRUE(boxes.empty());
  renderDevice()->simulateDeviceLoss();
  EXPECT_EQ(presentFrame(), D3DERR_DEVICELOST);
  EXPECT_EQ(presentFrame(), D3DERR_DEVICELOST);
  EXPECT_EQ(boxes, (std::vector<std::string>{"VVV:D3DERR_DEVICELOST", "VVV:D3DERR_DEVICELOST"}));
}

}  // namespace
}  // namespace qorin::test
