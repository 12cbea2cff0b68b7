/*
 * Emits the blend one line at a time. First it scales the indices into a0, so each index selects
 * its joint's first register. For each of the four joints it then writes three row lines: mul for
 * the first joint and mad that accumulates for the rest, e.g. "mad r3, weights.y, c2[a0.y], r3"
 * for joint 1, row 2.
 */
#include "tools/shader/SkinningAssembly.h"

namespace qorin::tools {

std::string fourJointBlendAssembly(const std::string& weights, const std::string& indices, const std::string& scale) {
  std::string s = "mul r0, " + indices + ", " + scale + ".x\nmova a0, r0\n";
  const char* const components = "xyzw";
  for (int j = 0; j < 4; ++j) {
    const std::string weight = weights + "." + components[j];
    const std::string index = std::string("[a0.") + components[j] + "]";
    for (int row = 0; row < 3; ++row) {
      const std::string target = "r" + std::to_string(row + 1);
      // Row r of a joint is c<r> offset by that joint's index component.
      const std::string joint = "c" + std::to_string(row) + index;
      if (j == 0)
        s += "mul " + target + ", " + weight + ", " + joint + "\n";
      else
        s += "mad " + target + ", " + weight + ", " + joint + ", " + target + "\n";
    }
  }
  return s;
}

}  // namespace qorin::tools
