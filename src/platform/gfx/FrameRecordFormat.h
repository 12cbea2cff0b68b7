#pragma once
// The frame recording (.qd9): every call the device received from its making
// to the first Present, in order, so the same frame can be drawn again on
// our device (`qorinview replay`) or on a real Direct3D 9 device
// (tools/d3d9replay). Written by RecordingDevice, read by FrameRecordReader.
//
// This header is the format's one description and depends on nothing but
// <cstdint>: the Windows replayer includes it as it stands.
//
// Layout (version 1). Every number is little-endian; u32/i32/f32 are 4 bytes.
//
//   File header, 32 bytes:
//     0  char[4] magic "QD9R"
//     4  u32     version (1)
//     8  u32     header size in bytes (32; a reader skips what it does not know)
//    12  u32     back buffer width
//    16  u32     back buffer height
//    20  u32     back buffer format as asked (D3DFORMAT, 0: the display's)
//    24  u32     automatic depth surface format (D3DFORMAT, 0: none)
//    28  u32     number of records that follow
//
//   Then each record:
//     0  u32 op (RecordOp below)
//     4  u32 payload size in bytes
//     8  i32 the HRESULT the recording device returned for the call
//    12  payload, laid out as the op's comment gives
//
// Objects: every object the caller received (made or got) has an id, a u32
// counted from 1 in the order they were handed out; 0 stands for none (a
// null argument, or a call that failed and made nothing). An id is never
// used again in one recording. Getting the same surface twice gives two ids
// for one object; Release ends the id, as the caller's last Release of the
// object it names did.
//
// Bytes of textures are the locked level as the caller wrote it: `rows` rows
// of `rowPitch` bytes (a row of 4x4 blocks for DXT formats) for each of
// `slices` slices (1 for a 2D texture). Only writes are recorded: a lock that
// changed nothing (D3DLOCK_READONLY) leaves no record.
//
// The recording ends with the Present record; nothing after it is read.
#include <cstdint>

namespace qorin::gfx::qd9 {

constexpr char kMagic[4] = {'Q', 'D', '9', 'R'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRecordHeaderSize = 12;
// The size of a D3DVERTEXELEMENT9 in a declaration's payload: u16 stream,
// u16 offset, u8 type, u8 method, u8 usage, u8 usage index.
constexpr uint32_t kVertexElementSize = 8;

enum class RecordOp : uint32_t {
  // Objects made. The first u32 of each payload is the new object's id.
  CreateTexture = 1,              // id, width, height, levels, usage, format, pool
  CreateVolumeTexture = 2,        // id, width, height, depth, levels, usage, format, pool
  CreateVertexBuffer = 3,         // id, length, usage, fvf, pool
  CreateIndexBuffer = 4,          // id, length, usage, format, pool
  CreateVertexDeclaration = 5,    // id, count, count elements (kVertexElementSize each, no end marker)
  CreateVertexShader = 6,         // id, token count, tokens (u32 each)
  CreatePixelShader = 7,          // id, token count, tokens
  CreateDepthStencilSurface = 8,  // id, width, height, format, multisample, quality, discard
  // Objects got: surfaces of the device or of a texture.
  GetSurfaceLevel = 9,          // id, texture id, level
  GetRenderTarget = 10,         // id, index
  GetDepthStencilSurface = 11,  // id
  GetBackBuffer = 12,           // id, swap chain, index, type
  Release = 13,                 // id

  // Contents, at the unlock that handed them over.
  TextureData = 20,  // texture id, level, rowPitch, rows, slices, rowPitch x rows x slices bytes
  BufferData = 21,   // buffer id, offset, size, size bytes

  // State.
  SetRenderTarget = 30,         // index, surface id
  SetDepthStencilSurface = 31,  // surface id
  SetViewport = 32,             // x, y, width, height, f32 minZ, f32 maxZ
  SetVertexShader = 33,         // shader id
  SetPixelShader = 34,          // shader id
  SetVertexShaderConstantF = 35,  // start register, count, count x 4 f32
  SetVertexShaderConstantI = 36,  // start register, count, count x 4 i32
  SetVertexShaderConstantB = 37,  // start register, count, count i32
  SetPixelShaderConstantF = 38,
  SetPixelShaderConstantI = 39,
  SetPixelShaderConstantB = 40,
  SetTexture = 41,            // stage, texture id (2D or volume)
  SetSamplerState = 42,       // sampler, type, value
  SetRenderState = 43,        // state, value
  SetTransform = 44,          // state, 16 f32 (row by row)
  SetStreamSource = 45,       // stream, vertex buffer id, offset, stride
  SetIndices = 46,            // index buffer id
  SetVertexDeclaration = 47,  // declaration id

  // Drawing.
  Clear = 50,                 // rect count, flags, colour, f32 z, stencil, count x (i32 x1, y1, x2, y2)
  BeginScene = 51,            // nothing
  EndScene = 52,              // nothing
  DrawPrimitive = 53,         // type, start vertex, primitive count
  DrawIndexedPrimitive = 54,  // type, i32 base vertex, min index, vertex count, start index, primitive count
  Present = 55,               // nothing: the end of the frame
};

// The op's name as the call is named, for messages; "unknown" otherwise.
constexpr const char* recordOpName(RecordOp op) {
  switch (op) {
    case RecordOp::CreateTexture: return "CreateTexture";
    case RecordOp::CreateVolumeTexture: return "CreateVolumeTexture";
    case RecordOp::CreateVertexBuffer: return "CreateVertexBuffer";
    case RecordOp::CreateIndexBuffer: return "CreateIndexBuffer";
    case RecordOp::CreateVertexDeclaration: return "CreateVertexDeclaration";
    case RecordOp::CreateVertexShader: return "CreateVertexShader";
    case RecordOp::CreatePixelShader: return "CreatePixelShader";
    case RecordOp::CreateDepthStencilSurface: return "CreateDepthStencilSurface";
    case RecordOp::GetSurfaceLevel: return "GetSurfaceLevel";
    case RecordOp::GetRenderTarget: return "GetRenderTarget";
    case RecordOp::GetDepthStencilSurface: return "GetDepthStencilSurface";
    case RecordOp::GetBackBuffer: return "GetBackBuffer";
    case RecordOp::Release: return "Release";
    case RecordOp::TextureData: return "UnlockRect";
    case RecordOp::BufferData: return "Unlock";
    case RecordOp::SetRenderTarget: return "SetRenderTarget";
    case RecordOp::SetDepthStencilSurface: return "SetDepthStencilSurface";
    case RecordOp::SetViewport: return "SetViewport";
    case RecordOp::SetVertexShader: return "SetVertexShader";
    case RecordOp::SetPixelShader: return "SetPixelShader";
    case RecordOp::SetVertexShaderConstantF: return "SetVertexShaderConstantF";
    case RecordOp::SetVertexShaderConstantI: return "SetVertexShaderConstantI";
    case RecordOp::SetVertexShaderConstantB: return "SetVertexShaderConstantB";
    case RecordOp::SetPixelShaderConstantF: return "SetPixelShaderConstantF";
    case RecordOp::SetPixelShaderConstantI: return "SetPixelShaderConstantI";
    case RecordOp::SetPixelShaderConstantB: return "SetPixelShaderConstantB";
    case RecordOp::SetTexture: return "SetTexture";
    case RecordOp::SetSamplerState: return "SetSamplerState";
    case RecordOp::SetRenderState: return "SetRenderState";
    case RecordOp::SetTransform: return "SetTransform";
    case RecordOp::SetStreamSource: return "SetStreamSource";
    case RecordOp::SetIndices: return "SetIndices";
    case RecordOp::SetVertexDeclaration: return "SetVertexDeclaration";
    case RecordOp::Clear: return "Clear";
    case RecordOp::BeginScene: return "BeginScene";
    case RecordOp::EndScene: return "EndScene";
    case RecordOp::DrawPrimitive: return "DrawPrimitive";
    case RecordOp::DrawIndexedPrimitive: return "DrawIndexedPrimitive";
    case RecordOp::Present: return "Present";
  }
  return "unknown";
}

}  // namespace qorin::gfx::qd9
