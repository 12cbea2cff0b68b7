#pragma once
// Assembly text shared by the skinned vertex shaders our writers and
// benchmarks build.
#include <string>

namespace qorin::tools {

// Blends four joint matrices by relative addressing: each joint is three
// constant registers from c0, chosen by the indices register (scaled by
// scale, which holds 3 in .x) and weighted by the weights register. Leaves
// the blended rows in r1, r2 and r3 and uses r0 and a0.
std::string fourJointBlendAssembly(const std::string& weights, const std::string& indices, const std::string& scale);

}  // namespace qorin::tools
