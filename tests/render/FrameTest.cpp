// The frame end to end on a headless device: its gate, the character by kind,
// the three phases into the picture, the camera and projection, the per-frame
// textures and targets, Present's failure message.
#include <algorithm>
#include <cmath>

#include "FrameFixture.h"
#include "FrameGameFolder.h"
#include "platform/math/D3DXMath.h"
#include "render/FrameProjection.h"
#include "resource/FileProblems.h"

namespace qorin::test {
namespace {

constexpr uint32_t kSamplerTileDiffuseId = 0x29156A85;
constexpr uint32_t kSamplerTileNormalId = 0x92F03E53;
constexpr uint32_t kSamplerDecalId = 0x0237CB94;
constexpr uint32_t kSamplerGBufferId = 0xEBBB29BD;

int indexOf(const std::vector<std::string>& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

int countStartingWith(const TraceCapture& capture, const std::string& prefix) {
  return static_cast<int>(std::count_if(capture.lines().begin(), capture.lines().end(),
                                        [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// The texture stored for a sampler; null when none (or null) is stored.
gfx::BaseTexture* storedTexture(uint32_t id) {
  gfx::BaseTexture* texture = nullptr;
  findShaderTexture(id, texture);
  return texture;
}

// The picture's pixel at a point of the plane z = 0, for the frame's camera
// at yaw and pitch 0 and the 1024 x 1024 back buffer with aspect 1.
struct PlanePoint {
  float x, y;
};
Vector4 pixelAt(const gfx::PixelImage& image, const OrbitCamera& camera, PlanePoint p) {
  const float half = camera.distance * std::tan(kFrameFieldOfViewY / 2);
  const float px = 512.0f + p.x / half * 512.0f;
  const float py = 512.0f - (p.y - camera.targetHeight) / half * 512.0f;
  return image.at(static_cast<uint32_t>(px), static_cast<uint32_t>(py));
}

const Vector4 kBackground{0xC0 / 255.0f, 0xEC / 255.0f, 0xE0 / 255.0f, 1.0f};

TEST_F(FrameTest, GateKeepsTheFrameFromDoingAnything) {
  tools::ArchiveWriter writer;
  choice.monster = addFrameMonster(writer);
  useFolder(writer);
  {
    // No device: nothing, not even a trace.
    show(kKindMonster);
    TraceCapture capture;
    renderFrame();
    EXPECT_TRUE(capture.lines().empty()) << capture.all();
    EXPECT_EQ(currentCharacter(), nullptr);
  }
  QORIN_REQUIRE_FRAME_DEVICE();
  gfx::Device* device = renderDevice();
  device->Clear(0, nullptr, gfx::D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  inputs.showing = false;
  {
    TraceCapture capture;
    renderFrame();
    EXPECT_TRUE(capture.lines().empty()) << capture.all();
    EXPECT_EQ(currentCharacter(), nullptr);
    EXPECT_EQ(backBuffer().argb(512, 512), 0xFF102030u);
    EXPECT_EQ(animationTime(), 0.0f);
  }
  // Open gate, but a kind outside 1 to 4: no character, nothing drawn or presented.
  for (int kind : {0, 5, -1}) {
    SCOPED_TRACE(kind);
    show(static_cast<CharacterKind>(kind));
    TraceCapture capture;
    renderFrame();
    EXPECT_EQ(currentCharacter(), nullptr);
    EXPECT_EQ(indexOf(capture.lines(), "=============Present \r\n"), -1);
    EXPECT_EQ(backBuffer().argb(512, 512), 0xFF102030u);
  }
}

TEST_F(FrameTest, MonsterIsDrawnThroughAllThreePhases) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  choice.monster = addFrameMonster(writer);
  useFolder(writer);
  show(kKindMonster);
  camera().distance = 4.0f;
  for (bool reuse : {true, false}) {
    SCOPED_TRACE(reuse ? "reusing" : "remaking");
    frame.resources().setReuse(reuse);
    TraceCapture capture;
    renderFrame();
    ASSERT_NE(currentCharacter(), nullptr);
    EXPECT_EQ(currentCharacter()->kind(), kKindMonster);
    EXPECT_FLOAT_EQ(camera().targetHeight, 0.8f);

    const std::vector<std::string>& lines = capture.lines();
    const int p2 = indexOf(lines, "=============draw phase 2\r\n"), p6 = indexOf(lines, "=============draw phase 6\r\n");
    const int p10 = indexOf(lines, "=============draw phase 10\r\n"), present = indexOf(lines, "=============Present \r\n");
    EXPECT_TRUE(p2 >= 0 && p2 < p6 && p6 < p10 && p10 < present) << capture.all();

    const gfx::PixelImage image = backBuffer();
    ASSERT_EQ(image.width, 1024u);
    for (PlanePoint inside : {PlanePoint{0, 0.8f}, {0.3f, 0.1f}, {-0.3f, 1.5f}})
      EXPECT_TRUE(nearColour(pixelAt(image, camera(), inside), kShadedColour)) << inside.x << "," << inside.y;
    for (PlanePoint outside : {PlanePoint{0.5f, 0.8f}, {-0.5f, 0.8f}, {0, 1.7f}, {0, -0.1f}})
      EXPECT_TRUE(nearColour(pixelAt(image, camera(), outside), kBackground)) << outside.x << "," << outside.y;
    EXPECT_EQ(image.argb(0, 0), kBackgroundArgb);
    EXPECT_EQ(image.argb(1023, 1023), kBackgroundArgb);
    // The G-buffer is unbound again once phase 10 is over.
    EXPECT_EQ(storedTexture(kSamplerGBufferId), nullptr);
    EXPECT_NE(storedTexture(kSamplerTileDiffuseId), nullptr);
    EXPECT_NE(storedTexture(kSamplerTileNormalId), nullptr);
    EXPECT_EQ(storedTexture(kSamplerDecalId), nullptr);
  }
  EXPECT_TRUE(boxes.empty());
}

// A transparent background comes as a coverage mask beside an unchanged
// picture: the mask follows what was drawn (the body's own alpha, blended at
// half strength in phase 10, would say little).
TEST_F(FrameTest, TransparentBackgroundMasksTheBackgroundAndLeavesThePictureAlone) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  choice.monster = addFrameMonster(writer);
  useFolder(writer);
  show(kKindMonster);
  camera().distance = 4.0f;
  inputs.time = 0.0f;
  const FrameResult opaque = renderFrame();
  EXPECT_TRUE(opaque.coverage.empty());
  const gfx::PixelImage opaqueImage = backBuffer();

  inputs.transparentBackground = true;
  inputs.time = 0.0f;
  const FrameResult transparent = renderFrame();
  const gfx::PixelImage image = backBuffer();
  EXPECT_EQ(image.rgba, opaqueImage.rgba);
  ASSERT_EQ(transparent.coverage.size(), size_t(image.width) * image.height);
  auto covered = [&](PlanePoint p) {
    const float half = camera().distance * std::tan(kFrameFieldOfViewY / 2);
    const size_t x = size_t(512.0f + p.x / half * 512.0f);
    const size_t y = size_t(512.0f - (p.y - camera().targetHeight) / half * 512.0f);
    return int(transparent.coverage[y * image.width + x]);
  };
  for (PlanePoint inside : {PlanePoint{0, 0.8f}, {0.3f, 0.1f}, {-0.3f, 1.5f}})
    EXPECT_EQ(covered(inside), 255) << inside.x << "," << inside.y;
  for (PlanePoint outside : {PlanePoint{0.5f, 0.8f}, {-0.5f, 0.8f}, {0, 1.7f}, {0, -0.1f}})
    EXPECT_EQ(covered(outside), 0) << outside.x << "," << outside.y;
  EXPECT_EQ(transparent.coverage.front(), 0);
  EXPECT_EQ(transparent.coverage.back(), 0);
}

TEST_F(FrameTest, HumanDrawsThirteenModelsAndItsFaceDecal) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  choice.human = addFrameHuman(writer, 1, 1, 0x85);
  writer.addTexture("chara/common/texture/decal_face/_decal_5.tex",
                    tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 16, 16, 1, 2, 3, 4)));
  useFolder(writer);
  ASSERT_EQ(humanModelCount(choice.human), 13);
  show(kKindHuman);
  camera().distance = 4.0f;
  TraceCapture capture;
  renderFrame();
  ASSERT_NE(currentCharacter(), nullptr);
  EXPECT_EQ(currentCharacter()->kind(), kKindHuman);
  EXPECT_TRUE(capture.contains("Load buffer: chara/common/texture/decal_face/_decal_5.tex\r\n")) << capture.all();
  EXPECT_NE(storedTexture(kSamplerDecalId), nullptr);

  // One band per model slot, slot 0 at the top.
  const gfx::PixelImage image = backBuffer();
  for (int slot = 0; slot < 13; ++slot)
    EXPECT_TRUE(nearColour(pixelAt(image, camera(), {0.0f, 1.6f - 0.12f * slot - 0.06f}), kShadedColour)) << "slot " << slot;
  EXPECT_TRUE(nearColour(pixelAt(image, camera(), {0.0f, 1.7f}), kBackground));

  // Another kind: the human goes, and the decal is bound for humans only.
  choice.monster.modelId = 1;
  show(kKindMonster);
  renderFrame();
  ASSERT_NE(currentCharacter(), nullptr);
  EXPECT_EQ(currentCharacter()->kind(), kKindMonster);
  EXPECT_EQ(storedTexture(kSamplerDecalId), nullptr);
}

TEST_F(FrameTest, CharacterIsKeptWhileItsKindStaysAndTimeAdvancesBySixtieths) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  choice.monster = addFrameMonster(writer);
  useFolder(writer);
  show(kKindMonster);
  renderFrame();
  CQorinCharactor* first = currentCharacter();
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(animationTime(), 1.0f / 60);
  renderFrame();
  EXPECT_EQ(currentCharacter(), first);
  EXPECT_EQ(first->rebuildCount(), 1u);
  EXPECT_FLOAT_EQ(animationTime(), 2.0f / 60);
  // A right drag's change of target height does not survive the next frame.
  camera().targetHeight = 5.0f;
  renderFrame();
  EXPECT_FLOAT_EQ(camera().targetHeight, 0.8f);
}

struct ProjectionCase {
  int width, height;
  float distance;
  float aspect, farPlane;
};

TEST_F(FrameTest, ProjectionFollowsTheClientAreaAndTheCameraDistance) {
  QORIN_REQUIRE_FRAME_DEVICE();
  show(kKindMonster);  // no files: an empty monster, enough to reach the camera
  const ProjectionCase cases[] = {
      {800, 600, 2.0f, 800.0f / 600.0f, 14.0f},
      {1024, 1024, 10.0f, 1.0f, 30.0f},
      {300, 900, 0.2f, 1.0f / 3.0f, 10.4f},
      {640, 0, 2.0f, 1.0f, 14.0f},  // an empty client area
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " distance " << c.distance);
    inputs.viewWidth = c.width;
    inputs.viewHeight = c.height;
    camera().distance = c.distance;
    renderFrame();
    Matrix p;
    ASSERT_TRUE(gfx::SUCCEEDED(renderDevice()->GetTransform(gfx::D3DTS_PROJECTION, &p)));
    EXPECT_NEAR(p.m[1][1] / p.m[0][0], c.aspect, 1e-4);
    EXPECT_NEAR(p.m[1][1], 1.0f / std::tan(kFrameFieldOfViewY / 2), 1e-4);
    auto depth = [&](float viewZ) { return (viewZ * p.m[2][2] + p.m[3][2]) / (viewZ * p.m[2][3]); };
    EXPECT_NEAR(depth(-c.farPlane), 1.0f, 1e-4);
    EXPECT_NEAR(depth(-kFrameNearPlane), 0.0f, 1e-4);
    EXPECT_EQ(backBuffer().width, 1024u);
    EXPECT_EQ(backBuffer().height, 1024u);
  }
}

TEST_F(FrameTest, SameTileBytesKeepTheirTextureAndChangedOnesAreMadeAgain) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  choice.monster = addFrameMonster(writer);
  useFolder(writer);
  show(kKindMonster);
  auto frameMakes = [&] {
    TraceCapture capture;
    renderFrame();
    return countStartingWith(capture, "Texture Format:");
  };
  EXPECT_EQ(frameMakes(), 2);
  gfx::Texture* normalTarget = frame.resources().normalTexture.get();
  ASSERT_NE(normalTarget, nullptr);
  EXPECT_EQ(frameMakes(), 0);
  EXPECT_EQ(frame.resources().normalTexture.get(), normalTarget);

  // New bytes for the diffuse tile: made again, and the new texels are used.
  tools::ArchiveWriter changed;
  addFrameMonster(changed, 10);
  useFolder(changed);
  EXPECT_EQ(frameMakes(), 1);
  auto* tile = static_cast<gfx::Texture*>(storedTexture(kSamplerTileDiffuseId));
  ASSERT_NE(tile, nullptr);
  gfx::RefPtr<gfx::Surface> level;
  ASSERT_TRUE(gfx::SUCCEEDED(tile->GetSurfaceLevel(0, level.put())));
  gfx::PixelImage texels;
  renderDevice()->ReadSurfacePixels(level.get(), texels);
  EXPECT_EQ(texels.argb(0, 0), 0xFF0AB4A0u);

  // Without reuse every frame makes both tiles and drops the target.
  frame.resources().setReuse(false);
  EXPECT_EQ(frameMakes(), 2);
  EXPECT_EQ(frameMakes(), 2);
  EXPECT_FALSE(frame.resources().normalTexture);
}

// Once a character is up, a frame of it reads no file: the tiles and the
// decal are kept while their paths and the archive stay the same, and the
// trace still shows them loaded. A reset archive makes the tiles read again.
TEST_F(FrameTest, FramesAfterTheFirstReadNoFile) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  choice.human = addFrameHuman(writer, 1, 1, 0x85);
  writer.addTexture("chara/common/texture/decal_face/_decal_5.tex",
                    tools::writeTex(tools::solidTexture(tex::kFormatA8R8G8B8, 16, 16, 1, 2, 3, 4)));
  useFolder(writer);
  show(kKindHuman);
  renderFrame();
  ASSERT_NE(currentCharacter(), nullptr);
  ASSERT_GT(gameArchive().entryReads, 0u);
  for (int frameNumber = 2; frameNumber <= 3; ++frameNumber) {
    SCOPED_TRACE(frameNumber);
    const uint64_t readsBefore = gameArchive().entryReads;
    const gfx::DeviceCounters made = renderDevice()->counters();
    const gfx::LiveObjectCounts live = renderDevice()->liveObjects();
    TraceCapture capture;
    renderFrame();
    EXPECT_EQ(gameArchive().entryReads, readsBefore);
    // Nothing made on the device either: declarations, programs and every
    // other object are the first frame's.
    EXPECT_EQ(renderDevice()->counters().declarationsMade, made.declarationsMade);
    EXPECT_EQ(renderDevice()->counters().programsLinked, made.programsLinked);
    EXPECT_EQ(renderDevice()->liveObjects(), live);
    EXPECT_GT(renderDevice()->counters().draws, made.draws);
    EXPECT_EQ(currentCharacter()->rebuildCount(), 1u);
    for (const char* path : {"chara/common/texture/-tile_d.tex", "chara/common/texture/-tile_n.tex",
                             "chara/common/texture/decal_face/_decal_5.tex"})
      EXPECT_TRUE(capture.contains(std::string("Load buffer: ") + path + "\r\n")) << capture.all();
    EXPECT_NE(storedTexture(kSamplerTileDiffuseId), nullptr);
    EXPECT_NE(storedTexture(kSamplerDecalId), nullptr);
  }

  resetGameArchive();
  setArchiveGameFolder(kGameFolder);
  renderFrame();
  EXPECT_GE(gameArchive().entryReads, 2u);
}

// A game updated underneath while it is shown: with its dat files cut short a
// character made afresh draws what it can and the frame goes on; once the
// files are whole again the archive reads afresh and the same picture returns.
TEST_F(FrameTest, AGameCutUnderneathDrawsWhatItCanAndComesBackWhenWhole) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  choice.human = addFrameHuman(writer, 1, 1, 0x85);
  useFolder(writer);
  show(kKindHuman);
  auto drawAfresh = [this] {
    frame.release();
    inputs.time = 0.0f;
    return renderFrame();
  };
  ASSERT_TRUE(drawAfresh().drawn);
  const gfx::PixelImage whole = backBuffer();
  EXPECT_FALSE(reloadArchiveIfFilesChanged());

  const auto wholeFiles = files->files;
  for (const auto& [name, bytes] : wholeFiles)
    if (name.find(".dat") != std::string::npos) files->put(name, std::vector<uint8_t>(bytes->begin(), bytes->begin() + 64));
  EXPECT_TRUE(reloadArchiveIfFilesChanged());
  drawAfresh();
  EXPECT_FALSE(fileProblems().empty());
  EXPECT_NE(backBuffer().rgba, whole.rgba);

  files->files = wholeFiles;
  EXPECT_TRUE(reloadArchiveIfFilesChanged());
  ASSERT_TRUE(drawAfresh().drawn);
  EXPECT_EQ(backBuffer().rgba, whole.rgba);
}

TEST_F(FrameTest, MissingTileTexturesLeaveTheirSamplersNull) {
  QORIN_REQUIRE_FRAME_DEVICE();
  tools::ArchiveWriter writer;
  MonsterParams block;
  block.modelId = 1;
  block.bodyId = 1;
  tools::addModel(writer, monsterModelPath(block), frameBodyModel(-0.4f, 0.4f, 0.0f, 1.6f));
  writer.addStandard("shader/shpk/character.shpk", tools::writeShpk(frameShaderPackage()));
  writer.addStandard(kFrameMaterialName, tools::writeMtrl(tools::MtrlDef{}));
  useFolder(writer);
  choice.monster = block;
  show(kKindMonster);
  for (int frame = 0; frame < 2; ++frame) {
    TraceCapture capture;
    renderFrame();
    EXPECT_TRUE(capture.contains("Error! Load buffer: chara/common/texture/-tile_d.tex\r\n"));
    EXPECT_EQ(storedTexture(kSamplerTileDiffuseId), nullptr);
    EXPECT_EQ(storedTexture(kSamplerTileNormalId), nullptr);
    EXPECT_TRUE(capture.contains("=============Present \r\n"));
  }
}

TEST_F(FrameTest, LostDeviceShowsItsMessageOnEveryFrame) {
  QORIN_REQUIRE_FRAME_DEVICE();
  show(kKindMonster);
  renderDevice()->simulateDeviceLoss();
  renderFrame();
  renderFrame();
  EXPECT_EQ(boxes, (std::vector<std::string>{"VVV:D3DERR_DEVICELOST", "VVV:D3DERR_DEVICELOST"}));
}

}  // namespace
}  // namespace qorin::test
