/*
 * Builds the large vertex and pixel shader assembly texts as strings, each from a fixed prologue,
 * a block of 40 generated instruction groups and a fixed epilogue. The vertex text splices the
 * four-joint blend assembly between its declarations and its transform code, and the dp4 and dp3
 * lines after it read r1 to r3, which the prologue never writes.
 */
#include "LargeShaders.h"

#include "tools/shader/SkinningAssembly.h"

namespace qorin::bench {

std::string largeVertexShader() {
  std::string s = R"(vs_3_0
def c200, 3, 1, 0, 0.5
defi i0, 4, 0, 1, 0
dcl_position v0
dcl_normal v1
dcl_texcoord v2
dcl_blendweight v3
dcl_blendindices v4
dcl_color v5
dcl_position o0
dcl_texcoord o1
dcl_texcoord1 o2
dcl_texcoord2 o3
dcl_color o4
)" + tools::fourJointBlendAssembly("v3", "v4", "c200") + R"(dp4 r4.x, v0, r1
dp4 r4.y, v0, r2
dp4 r4.z, v0, r3
mov r4.w, c200.y
dp3 r5.x, v1, r1
dp3 r5.y, v1, r2
dp3 r5.z, v1, r3
nrm r6.xyz, r5
m4x4 o0, r4, c192
mov r7, c200.z
loop aL, i0
  dp3 r8.x, r6, c210[aL]
  max r8.x, r8.x, c200.z
  mad r7, r8.x, c214[aL], r7
endloop
)";
  // The long straight-line part: fog, rim, half vectors and their variants.
  for (int i = 0; i < 40; ++i) {
    // k cycles through 220 to 249, so the 40 groups reuse 30 registers; for example, i = 35 gives
    // c225.
    std::string k = std::to_string(220 + i % 30);
    s += "add r9, r4, -c" + k + "\n";
    s += "dp3 r10.x, r9, r9\n";
    s += "rsq r10.y, r10.x\n";
    s += "mul r9.xyz, r9, r10.y\n";
    s += "dp3 r10.z, r9, r6\n";
    // With c200.w = 0.5, this maps the dot product from [-1, 1] into [0, 1] before the power.
    s += "mad_sat r10.w, r10.z, c200.w, c200.w\n";
    s += "pow r10.w, r10.w, c" + k + ".w\n";
    s += "mad r7, r10.w, c" + k + ", r7\n";
  }
  s += R"(mov o1, v2
mov o2.xyz, r6
mov o2.w, r10.x
mov o3, r4
mul o4, v5, r7
)";
  return s;
}

std::string largePixelShader() {
  std::string s = R"(ps_3_0
def c200, 1, 0, 0.5, 2
dcl_texcoord v0
dcl_texcoord1 v1
dcl_texcoord2 v2
dcl_color v3
dcl_2d s0
dcl_2d s1
dcl_2d s2
texld r0, v0, s0
texld r1, v0, s1
mad r1.xyz, r1, c200.w, -c200.x
nrm r2.xyz, v1
add r2.xyz, r2, r1
nrm r3.xyz, r2
)";
  for (int i = 0; i < 40; ++i) {
    // Because i stays below 40, i % 40 is just i, so each group reads its own register from c10 to
    // c49.
    std::string k = std::to_string(10 + i % 40);
    s += "dp3_sat r4.x, r3, c" + k + "\n";
    s += "mul r4.y, r4.x, r4.x\n";
    // Selects c200.y (0) where the saturated dot is 0, and the square otherwise.
    s += "cmp r4.z, -r4.x, c200.y, r4.y\n";
    s += "mad r5, r4.z, c" + k + ", r5\n";
  }
  s += R"(texld r6, v0, s2
lrp r7, r6.w, r5, r0
mul r7, r7, v3
mov_sat oC0, r7
)";
  return s;
}

}  // namespace qorin::bench
