// Frame recordings: the bytes a recording device writes for its calls (the
// documented layout, checked against hand-written bytes), a frame drawn again
// from its recording on a fresh device, and damaged recordings.
#include <cstring>
#include <set>

#include "GfxFixture.h"
#include "platform/gfx/FrameReplayer.h"
#include "platform/gfx/RecordingDevice.h"

namespace qorin::gfx::test {
namespace {

// A recording device in front of a fresh headless device of that size.
RefPtr<RecordingDevice> recordingDevice(uint32_t width, uint32_t height) {
  // createHeadlessDevice fills error only when it fails, so the message reaches the test output
  // just when the EXPECT fails.
  std::string error;
  RefPtr<Device> device = createHeadlessDevice(width, height, &error);
  EXPECT_TRUE(device) << error;
  // An empty RefPtr lets each caller stop at its own ASSERT_TRUE instead of wrapping a null
  // device.
  if (!device) return {};
  D3DPRESENT_PARAMETERS parameters;
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  // The header of the recording is built from these parameters: with 4 x 2 and D16 here, it reads
  // back buffer 4 x 2 and depth D16.
  parameters.EnableAutoDepthStencil = 1;
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  // detach hands the device's reference to wrap, so the local RefPtr does not release it as well.
  return RefPtr<RecordingDevice>(RecordingDevice::wrap(device.detach(), parameters));
}

// Turns hex text into bytes, two characters per byte, skipping spaces and newlines; each group
// between separators must have an even length or the pairs shift.
std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < hex.size();) {
    if (hex[i] == ' ' || hex[i] == '\n') {
      ++i;
      continue;
    }
    // stoul on a pair like "2B" gives 43; separators are never consumed here because the loop
    // skips them first.
    bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

TEST(FrameRecording, CallsBecomeTheDocumentedBytes) {
  RefPtr<RecordingDevice> recording = recordingDevice(4, 2);
  ASSERT_TRUE(recording);
  Device* device = recording.get();
  ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
  RefPtr<VertexBuffer> buffer;
  // The first object the recording sees gets id 1, which is why the BufferData record names buffer
  // 1.
  ASSERT_EQ(device->CreateVertexBuffer(8, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, buffer.put()), D3D_OK);
  void* bits = nullptr;
  // Only the locked range is recorded: offset 4 and 4 bytes, not the whole 8-byte buffer.
  ASSERT_EQ(buffer->Lock(4, 4, &bits, 0), D3D_OK);
  const uint8_t written[4] = {0xAA, 0xBB, 0xCC, 0xDD};
  std::memcpy(bits, written, 4);
  ASSERT_EQ(buffer->Unlock(), D3D_OK);
  RefPtr<Surface> target;
  // The surface handed out gets id 2 in the recording, and Clear below does not name it.
  ASSERT_EQ(device->GetRenderTarget(0, target.put()), D3D_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
  // Dropping the last test reference here makes the Release record of id 2 come before the refused
  // SetRenderTarget, matching the order of the expected bytes.
  target.reset();
  // A refused call is recorded with what it returned.
  ASSERT_EQ(device->SetRenderTarget(1, nullptr), D3DERR_INVALIDCALL);
  // Before Present the recording is still open, so takeRecording gives nothing yet.
  EXPECT_TRUE(recording->takeRecording().empty()) << "no file before the Present";
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // After the Present nothing more is recorded.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

  // Each record is three 4-byte values (call code, payload size in bytes, returned code) and then
  // the payload; the header is eight 4-byte values, 32 bytes. Example: BufferData's payload is 16
  // bytes, three values plus the 4 written bytes.
  const std::vector<uint8_t> expected = hexBytes(
      // header: magic, version 1, header size 32, back buffer 4 x 2, format
      // as asked (0), depth D16 (80), 8 records
      "51443952 01000000 20000000 04000000 02000000 00000000 50000000 08000000"
      // SetRenderState (43): D3DRS_CULLMODE 22, D3DCULL_NONE 1
      "2B000000 08000000 00000000 16000000 01000000"
      // CreateVertexBuffer (3): id 1, 8 bytes, WRITEONLY 8, fvf 0, DEFAULT 0
      "03000000 14000000 00000000 01000000 08000000 08000000 00000000 00000000"
      // BufferData (21): buffer 1, offset 4, 4 bytes
      "15000000 10000000 00000000 01000000 04000000 04000000 AABBCCDD"
      // GetRenderTarget (10): id 2, index 0
      "0A000000 08000000 00000000 02000000 00000000"
      // Clear (50): no rects, TARGET 1, colour, z 1.0, stencil 0
      "32000000 14000000 00000000 00000000 01000000 302010FF 0000803F 00000000"
      // Release (13): id 2
      "0D000000 04000000 00000000 02000000"
      // SetRenderTarget (30): index 1, none, D3DERR_INVALIDCALL
      "1E000000 08000000 6C087688 01000000 00000000"
      // Present (55)
      "37000000 00000000 00000000");
  // Comparing whole vectors also checks that nothing after Present was added and that no record is
  // missing.
  EXPECT_EQ(recording->takeRecording(), expected);
  EXPECT_TRUE(recording->takeRecording().empty()) << "the recording is taken once";
}

// A frame of what the viewer's frame does: a shader pair drawing into a
// 16-bit render target with a mip chain and its own depth surface, that
// target then sampled beside a DXT1 texture and a volume texture, blended
// over the cleared back buffer.
class FrameRoundTrip : public ::testing::Test {
 protected:
  // One side for both the recording device and the replay device; the replay test checks the
  // header carries it.
  static constexpr uint32_t kSide = 32;

  void drawFrame(Device& d) {
    // Four vertices of six floats each (x, y, z, w, u, v), 24 bytes apart; as a strip the
    // triangles (0,1,2) and (1,2,3) share the diagonal and cover the whole target.
    const float quad[] = {-1, 1, 0.5f, 1, 0, 0, 1, -1, 0.5f, 1, 1, 1, -1, -1, 0.5f, 1, 0, 1, 1, 1, 0.5f, 1, 1, 0};
    RefPtr<VertexBuffer> vb;
    ASSERT_EQ(d.CreateVertexBuffer(sizeof(quad), 0, 0, D3DPOOL_DEFAULT, vb.put()), D3D_OK);
    void* bits = nullptr;
    // Offset 0 and size 0 lock the whole buffer, so all 96 bytes of the quad are written.
    ASSERT_EQ(vb->Lock(0, 0, &bits, 0), D3D_OK);
    std::memcpy(bits, quad, sizeof(quad));
    vb->Unlock();
    // Offsets 0 and 16 match the float layout above: four position floats, then the two texture
    // coordinates.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END};
    RefPtr<VertexDeclaration> declaration;
    ASSERT_EQ(d.CreateVertexDeclaration(elements, declaration.put()), D3D_OK);
    RefPtr<VertexShader> vs;
    ASSERT_EQ(d.CreateVertexShader(shader::assembleOrThrow("vs_3_0\ndcl_position v0\ndcl_texcoord v1\n"
                                                            "dcl_position o0\ndcl_texcoord o1.xy\n"
                                                            "mov o0, v0\nmov o1.xy, v1\n"),
                                   vs.put()),
              D3D_OK);
    RefPtr<PixelShader> gradient, combine;
    // The gradient shader writes u and v into red and green and takes blue and alpha from c0, set
    // to 0.25 and 1 below.
    ASSERT_EQ(d.CreatePixelShader(shader::assembleOrThrow("ps_3_0\ndcl_texcoord v0.xy\n"
                                                           "mov r0.xy, v0\nmov r0.zw, c0\nmov oC0, r0\n"),
                                  gradient.put()),
              D3D_OK);
    ASSERT_EQ(d.CreatePixelShader(shader::assembleOrThrow("ps_3_0\ndcl_texcoord v0.xy\ndcl_2d s0\ndcl_2d s1\n"
                                                           "dcl_volume s2\n"
                                                           "texld r0, v0, s0\ntexld r1, v0, s1\n"
                                                           "mov r2.xy, v0\nmov r2.z, c1.x\ntexld r2, r2, s2\n"
                                                           "mul r0, r0, r1\nadd r0.xyz, r0, r2\nmov r0.w, c1.y\n"
                                                           "mov oC0, r0\n"),
                                  combine.put()),
              D3D_OK);

    // 2 x 2 blocks of DXT1: red to green, and a 2 x 2 x 2 volume.
    RefPtr<Texture> dxt;
    // An 8 x 8 DXT1 texture with one level is 2 x 2 blocks of 8 bytes.
    ASSERT_EQ(d.CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_DEFAULT, dxt.put()), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(dxt->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int block = 0; block < 4; ++block) {
      // The last byte differs per block, so no two blocks are the same.
      const uint8_t bytes[8] = {0x00, 0xF8, 0xE0, 0x07, 0x00, 0x55, 0xAA, uint8_t(0x11 * block)};
      // Pitch is the byte distance between rows of blocks: block 3 goes one block row down and 8
      // bytes in.
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + (block / 2) * locked.Pitch + (block % 2) * 8, bytes, 8);
    }
    dxt->UnlockRect(0);
    RefPtr<VolumeTexture> volume;
    ASSERT_EQ(d.CreateVolumeTexture(2, 2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, volume.put()),
              D3D_OK);
    D3DLOCKED_BOX box;
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, D3DLOCK_DISCARD), D3D_OK);
    for (int i = 0; i < 8; ++i) {
      // Bytes are in memory order B, G, R, A: blue rises by 30 per texel and red falls by 20.
      const uint8_t texel[4] = {uint8_t(i * 30), uint8_t(40), uint8_t(200 - i * 20), 255};
      // Texel i lies at depth i / 4, row (i / 2) % 2 and column i % 2; for i = 5 that is slice 1,
      // row 0, column 1.
      std::memcpy(static_cast<uint8_t*>(box.pBits) + (i / 4) * box.SlicePitch + ((i / 2) % 2) * box.RowPitch +
                      (i % 2) * 4,
                  texel, 4);
    }
    volume->UnlockBox(0);

    RefPtr<Texture> target;
    // A level count of 0 asks for the whole mip chain, five levels for 16 x 16.
    ASSERT_EQ(D3DXCreateTexture(&d, 16, 16, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A16B16G16R16, D3DPOOL_DEFAULT,
                                target.put()),
              D3D_OK);
    RefPtr<Surface> depth, backBuffer, deviceDepth, level;
    // The 16 x 16 target gets its own depth surface, leaving the device's 32 x 32 depth surface
    // for the second pass.
    ASSERT_EQ(d.CreateDepthStencilSurface(16, 16, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, 1, depth.put()), D3D_OK);
    // The back buffer and device depth are kept so the second pass can set them back.
    ASSERT_EQ(d.GetRenderTarget(0, backBuffer.put()), D3D_OK);
    ASSERT_EQ(d.GetDepthStencilSurface(deviceDepth.put()), D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, level.put()), D3D_OK);
    d.SetRenderTarget(0, level.get());
    d.SetDepthStencilSurface(depth.get());
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d.BeginScene();
    const float c0[4] = {0, 0, 0.25f, 1};
    d.SetVertexShader(vs.get());
    d.SetPixelShader(gradient.get());
    d.SetPixelShaderConstantF(0, c0, 1);
    d.SetVertexDeclaration(declaration.get());
    d.SetStreamSource(0, vb.get(), 0, 24);
    d.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    d.EndScene();

    d.SetRenderTarget(0, backBuffer.get());
    d.SetDepthStencilSurface(deviceDepth.get());
    // The second pass clears the back buffer to an opaque colour for the blend to mix with.
    d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFC0ECE0, 1.0f, 0);
    d.BeginScene();
    // With source alpha c1.y = 0.6 from the combine shader, each pixel is 0.6 of the shader colour
    // plus 0.4 of the cleared colour.
    d.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d.SetPixelShader(combine.get());
    // c1.x is the depth at which the volume texture is sampled and c1.y the output alpha.
    const float c1[4] = {0.75f, 0.6f, 0, 0};
    d.SetPixelShaderConstantF(1, c1, 1);
    d.SetTexture(0, target.get());
    d.SetTexture(1, dxt.get());
    d.SetTexture(2, volume.get());
    // Linear filtering on all three samplers, so sampled values vary between texels.
    for (uint32_t s = 0; s < 3; ++s) {
      d.SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
      d.SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    d.DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    d.EndScene();
    // Present closes the recording: calls made afterwards, such as reading the back buffer, are
    // not recorded.
    ASSERT_EQ(d.Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  }

  // EXPECT, not ASSERT, since gtest's fatal assertions can only return from void functions.
  static PixelImage backBufferOf(Device& d) {
    RefPtr<Surface> back;
    PixelImage image;
    EXPECT_EQ(d.GetBackBuffer(0, 0, 0, back.put()), D3D_OK);
    EXPECT_EQ(d.ReadSurfacePixels(back.get(), image), D3D_OK);
    return image;
  }
};

TEST_F(FrameRoundTrip, ReplayDrawsTheRecordedPicture) {
  RefPtr<RecordingDevice> recording = recordingDevice(kSide, kSide);
  ASSERT_TRUE(recording);
  drawFrame(*recording.get());
  // The back buffer is read only after Present, so the picture is what the recorded calls
  // produced.
  const PixelImage drawn = backBufferOf(*recording.get());
  const std::vector<uint8_t> file = recording->takeRecording();
  ASSERT_FALSE(file.empty());

  // What was drawn is no flat colour: every part of the frame shows.
  const std::vector<uint8_t> drawnBytes = drawn.toRGBA8();
  std::set<uint32_t> colours;
  for (uint32_t y = 0; y < drawn.height; ++y)
    for (uint32_t x = 0; x < drawn.width; ++x) colours.insert(drawn.argb(x, y));
  // More than 50 distinct colours among the 1024 pixels: a frame where a pass or a texture went
  // missing would show far fewer.
  EXPECT_GT(colours.size(), 50u);

  RefPtr<Device> fresh = createHeadlessDevice(kSide, kSide);
  ASSERT_TRUE(fresh);
  ReplayOutcome outcome;
  // The replay runs on a device that never saw the original calls, so every object it needs must
  // come from the file.
  ASSERT_TRUE(replayFrameRecording(*fresh.get(), ByteView(file.data(), file.size()), outcome)) << outcome.error;
  EXPECT_TRUE(outcome.presented);
  // Every record counted in the header was read and played.
  EXPECT_EQ(outcome.records, outcome.header.recordCount);
  EXPECT_EQ(outcome.differenceCount, 0u) << (outcome.differences.empty() ? "" : outcome.differences[0]);
  EXPECT_EQ(outcome.header.backBufferWidth, kSide);
  ASSERT_EQ(outcome.picture.width, kSide);
  // Byte-for-byte equality of the RGBA8 pictures, with no tolerance.
  EXPECT_EQ(outcome.picture.toRGBA8(), drawnBytes);
}

TEST_F(FrameRoundTrip, DamagedRecordingsStopWithTheReason) {
  RefPtr<RecordingDevice> recording = recordingDevice(kSide, kSide);
  ASSERT_TRUE(recording);
  drawFrame(*recording.get());
  const std::vector<uint8_t> file = recording->takeRecording();
  // Over 100 bytes, so every offset patched below and the 32-byte header cut lie inside the file.
  ASSERT_GT(file.size(), 100u);

  // Each damaged recording is replayed on a device of its own, and the case checks the error text,
  // not just the refusal.
  auto replayed = [](const std::vector<uint8_t>& bytes) {
    RefPtr<Device> fresh = createHeadlessDevice(kSide, kSide);
    ReplayOutcome outcome;
    EXPECT_FALSE(replayFrameRecording(*fresh.get(), ByteView(bytes.data(), bytes.size()), outcome));
    return outcome.error;
  };
  // memcpy writes the value in host byte order; the recording's values are little-endian, as the
  // expected bytes above show.
  auto patched = [&](size_t offset, uint32_t value) {
    std::vector<uint8_t> bytes = file;
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
  };
  // Offsets follow the layout above: 0 is the magic, 4 the version, 12 the back buffer width and
  // 36 the first record's payload size, just past the 32-byte header; a 20-byte cut ends inside
  // the header, and a 32-byte cut leaves a header that still promises records.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"another magic", patched(0, 0x52394452), "not a frame recording"},
      {"a later version", patched(4, 2), "recording version 2"},
      {"a header cut short", std::vector<uint8_t>(file.begin(), file.begin() + 20), "header is cut short"},
      {"no back buffer", patched(12, 0), "back buffer size"},
      {"a record cut short", std::vector<uint8_t>(file.begin(), file.end() - 1), "cut short"},
      {"records missing", std::vector<uint8_t>(file.begin(), file.begin() + 32), "cut short"},
      // The first record is the vertex buffer's making (5 values): a payload
      // of 8 bytes holds only two of them.
      {"a payload too short", patched(32 + 4, 8), "is damaged"},
  };
  // A case passes when its reason appears anywhere in the error text.
  for (const auto& c : cases) EXPECT_NE(replayed(c.bytes).find(c.reason), std::string::npos) << c.what;

  // Cut anywhere, a recording is refused with a reason, never drawn from half.
  for (size_t size = 0; size < file.size(); size += 97)
    EXPECT_FALSE(replayed(std::vector<uint8_t>(file.begin(), file.begin() + size)).empty()) << size;
}

}  // namespace
}  // namespace qorin::gfx::test
