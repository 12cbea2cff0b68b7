#pragma once
// A headless device (EGL) handed to the resources for the test; tests that
// need it are skipped where no OpenGL 4.5 driver exists at all.
#include "ResourceFixture.h"
#include "platform/gfx/Device.h"

namespace qorin::test {

class DeviceTest : public ResourceTest {
 protected:
  static constexpr uint32_t kSize = 64;
  void SetUp() override {
    ResourceTest::SetUp();
    std::string error;
    device = gfx::createHeadlessDevice(kSize, kSize, &error);
    if (!device) GTEST_SKIP() << "no headless device: " << error;
    setResourceDevice(device.get());
  }
  void TearDown() override { setResourceDevice(nullptr); }  // forgets the device before it goes
  // Pixels of a texture's top level.
  gfx::PixelImage levelPixels(gfx::BaseTexture* texture) {
    gfx::PixelImage image;
    auto* t = static_cast<gfx::Texture*>(texture);
    gfx::RefPtr<gfx::Surface> surface;
    if (gfx::SUCCEEDED(t->GetSurfaceLevel(0, surface.put()))) device->ReadSurfacePixels(surface.get(), image);
    return image;
  }
  gfx::PixelImage backBuffer() {
    gfx::PixelImage image;
    gfx::RefPtr<gfx::Surface> surface;
    if (gfx::SUCCEEDED(device->GetBackBuffer(0, 0, 0, surface.put()))) device->ReadSurfacePixels(surface.get(), image);
    return image;
  }
  gfx::RefPtr<gfx::Device> device;
};

}  // namespace qorin::test
