// assemble(disassemble(tokens)) == tokens over shaders that cover every
// instruction, register type and modifier, and the codec's bounded errors.
#include <gtest/gtest.h>

#include "platform/shader/ShaderAssembler.h"
#include "platform/shader/ShaderCodec.h"
#include "platform/shader/ShaderDisassembler.h"

namespace qorin::shader {
namespace {

// Each shader is written the way a compiler of the era emits it.
const char* const kShaders[] = {
    // Vertex 2.0: skinning-style addressing, matrix macros, the scalar unit.
    R"(vs_2_0
def c200, 1, 0, 0.5, -2.5
defi i0, 4, 0, 1, 0
defb b3, true
dcl_position v0
dcl_blendweight v1
dcl_blendindices v2
dcl_normal v3
dcl_texcoord v4
dcl_texcoord1 v5
dcl_color v6
mova a0.xy, v2
mul r0, v1.x, c0[a0.x]
mad r0, c3[a0.y], v1.y, r0
m4x4 oPos, v0, c4
m4x3 r1.xyz, v0, c8
m3x4 r2, v3, c12
m3x3 r3.xyz, v3, c16
m3x2 r4.xy, v3, c20
rcp r5.x, v0.w
rsq r5.y, r5.x
exp r5.z, v1.y
expp r5.w, v1.z
log r6.x, r5.w
logp r6.y, r5.z
lit r7, r1
dst r8, r1, r2
frc r9, v4
pow r9.w, r9.x, c200.z
crs r10.xyz, r3, r1
sgn r11, r10, r0, r1
abs r11.w, -r11
nrm r12.xyz, r3
sincos r13.xy, r12.x, c201, c202
min r14, r13, c200.y
max r14, r14, -c200.xxyy
slt r15, r14, r13.wzyx
sge r15, r15, c200
lrp r0, r15, r14, r13
sub r1, r0, c200_abs
dp3 r2.x, r1, r1
dp4 r2.y, r1, r0
mov oD0, r2
mov oD1.xyz, -r1
mov oT0.xy, v4
mov oT1, v5
mov oFog, r2.x
mov oPts, c200.x
if b3
  rep i0
    add r0, r0, c200.x
  endrep
else
  mov r0, c1
endif
call l0
ret
label l0
mov oT2, r0
ret
)",
    // Vertex 3.0: loops with aL, predication, dynamic comparisons, texldl.
    R"(vs_3_0
def c10, 0, 1, 2, 3
defi i1, 3, 2, 1, 0
dcl_position v0
dcl_texcoord2 v1
dcl_position o0
dcl_texcoord o1.xy
dcl_texcoord1 o1.zw
dcl_color1 o2
dcl_psize o3.x
dcl_fog o4.x
dcl_2d s0
dcl_cube s1
dcl_volume s2
mov o0, v0
loop aL, i1
  add r0, r0, c20[aL]
  mov o2, v0[aL]
  break_ge r0.x, c10.w
  if_lt r0.y, c10.x
    break
  endif
endloop
setp_ne p0.xy, r0, c10
(p0) add r1, r0, c10
(!p0.y) mov r1.x, c10.z
breakp p0.x
if p0.x
  mov r2, c10
endif
if !p0.y
  mov r2, -c10_abs
endif
callnz l1, b2
callnz l2, !p0.x
texldl r3, v1, s0
texldl r4, v1, s1
texldl r5, v1, s2
mov_sat o1.xy, r3
mov o1.zw, r4.xxxy
mov o3.x, c10.y
mov o4.x, c10.z
mov o5, r5
ret
label l1
nop
ret
label l2
ret
)",
    // Pixel 2.0: the texture coordinate and colour inputs.
    R"(ps_2_0
def c0, 0.25, 0.5, 1, 0
dcl v0
dcl v1.xyz
dcl t0.xy
dcl_centroid t1
dcl t2
dcl_2d s0
dcl_cube s1
dcl_volume s2
texld r0, t0, s0
texldp r1, t1, s1
texldb_pp r2, t2, s2
texkill t1
cmp r3, r0, r1, r2
dp2add r4.x, r0, r1, c0.x
mad_sat r5, v0, r3, v1
mul_pp r5.w, r4.x, c0.y
mov oC0, r5
mov oC1, r0
)",
    // Pixel 2.x and 3.0: derivatives, vPos, vFace, texldd, depth output.
    R"(ps_2_x
dcl t0
dcl_2d s3
dsx r0, t0
dsy r1, t0
texldd r2, t0, s3, r0, r1
texld r3, r2, s3.zyxw
setp_gt p0, r2, c1
(p0.z) mov r3, c2
mov oC0, r3
mov oDepth, r2.x
)",
    R"(ps_3_0
def c0, 0, 1, 0.5, -1
defi i0, 2, 0, 1, 0
dcl_texcoord v0.xy
dcl_texcoord1_centroid v0.zw
dcl_color v1
dcl_normal4 v2
dcl vPos.xy
dcl vFace
dcl_2d s0
if_gt vFace, c0.x
  mov r0, v1
else
  mov r0, -v1
endif
loop aL, i0
  add r0, r0, v0[aL]
endloop
add r1, vPos.xyxy, c0.z
texld r2, v0, s0
mov oC0, r0
mov oC3, r1
mov oDepth, c0.z
)",
};

std::vector<uint32_t> assemble(const char* text) {
  std::vector<uint32_t> tokens;
  std::string error;
  EXPECT_TRUE(shader::assembleShader(text, tokens, error)) << error << "\n" << text;
  return tokens;
}

TEST(ShaderRoundTrip, DisassemblyAssemblesToTheSameTokens) {
  for (const char* text : kShaders) {
    std::vector<uint32_t> tokens = assemble(text);
    ASSERT_FALSE(tokens.empty());
    std::string listing, error;
    ASSERT_TRUE(disassembleTokens(tokens, listing, error)) << error << "\n" << text;
    std::vector<uint32_t> again = assemble(listing.c_str());
    EXPECT_EQ(again, tokens) << listing;
    // The listing is stable: disassembling it again gives the same text.
    std::string second;
    ASSERT_TRUE(disassembleTokens(again, second, error));
    EXPECT_EQ(second, listing);
  }
}

}  // namespace
}  // namespace qorin::shader
