#pragma once
// A frame test: a fresh process context (everything the frame touches starts
// anew), the game folder in memory, the viewer's device made headless, and
// the frame's own context and inputs.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FreshState.h"
#include "TestSupport.h"
#include "archive/GameArchive.h"
#include "chara/PapLoadTable.h"
#include "chara/RaceTables.h"
#include "chara/VariantFiles.h"
#include "platform/core/FileSystem.h"
#include "platform/core/MessageBox.h"
#include "render/FrameContext.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "render/SceneConstants.h"
#include "resource/CQorinShaderPack.h"
#include "resource/ResourceDevice.h"
#include "resource/ShaderStores.h"
#include "resource/StainingTemplate.h"
#include "tools/archive/ArchiveWriter.h"

namespace qorin::test {

class FrameTest : public ::testing::Test {
 protected:
  static constexpr const char* kGameFolder = "/game/";

  void SetUp() override {
    files = std::make_shared<MemoryFileSystem>();
    setFileSystem(files);
    setMessageBoxPresenter(
        [this](const std::string& text, const std::string& caption, unsigned) { boxes.push_back(caption + ":" + text); });
  }

  // Starts over within a test: the frame's character and objects dropped,
  // fresh process state (no device), the fixture set up again.
  void startAfresh() {
    frame.release();
    state.startAfresh();
    SetUp();
  }

  void useFolder(const tools::ArchiveWriter& writer) {
    writer.writeTo(*files, kGameFolder);
    resetGameArchive();
    setArchiveGameFolder(kGameFolder);
  }
  // The viewer's device, headless; false (and the test skipped) without one.
  bool makeDevice() {
    if (createDevice(nullptr) == 1) return true;
    return false;
  }
  void show(CharacterKind kind) {
    choice.kind = kind;
    inputs.showing = true;
  }
  // One frame as the viewer draws it: the camera keeps the target height the
  // frame set.
  FrameResult renderFrame() {
    inputs.choice = &choice;
    const FrameResult result = qorin::renderFrame(frame, inputs);
    if (result.drawn) inputs.camera.targetHeight = result.targetHeight;
    inputs.time.reset();
    return result;
  }
  CQorinCharactor* currentCharacter() const { return frame.currentCharacter(); }
  float animationTime() const { return frame.animationTime(); }
  OrbitCamera& camera() { return inputs.camera; }
  gfx::PixelImage backBuffer() {
    gfx::PixelImage image;
    gfx::RefPtr<gfx::Surface> surface;
    gfx::Device* device = renderDevice();
    if (device && gfx::SUCCEEDED(device->GetBackBuffer(0, 0, 0, surface.put())))
      device->ReadSurfacePixels(surface.get(), image);
    return image;
  }

  FreshState state;
  std::shared_ptr<MemoryFileSystem> files;
  std::vector<std::string> boxes;
  FrameContext frame;
  CharacterChoice choice;
  FrameInputs inputs;
};

#define QORIN_REQUIRE_FRAME_DEVICE() \
  if (!makeDevice()) GTEST_SKIP() << "no headless device: " << deviceFailureReason()

// Colour channels within one 8-bit step or so of the expected value.
inline ::testing::AssertionResult nearColour(const Vector4& got, const Vector4& want, float tolerance = 0.01f) {
  const float g[3] = {got.x, got.y, got.z}, w[3] = {want.x, want.y, want.z};
  for (int i = 0; i < 3; ++i)
    if (std::abs(g[i] - w[i]) > tolerance)
      return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x
                                           << ", " << want.y << ", " << want.z << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace qorin::test
