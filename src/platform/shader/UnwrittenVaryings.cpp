#include "platform/shader/UnwrittenVaryings.h"

#include "platform/shader/ShaderTranslator.h"

namespace qorin::shader {

// A colour the vertex shader never writes reads opaque white on Windows'
// drivers (measured with a vs_2_0 that leaves oD0 alone and a ps_2_0 that
// reads v0). The specular colour (oD1, COLOR1) follows the same rule, as
// nothing measured sets it apart, and so do ps_3_0's colour semantics.
//
// Every other semantic (texture coordinates, fog, and the rest that ps_3_0
// can declare) reads as a register that was never written: (0, 0, 0, 1),
// the default Direct3D's register tables give for partly written inputs.
// Most drivers give that w of 1; the few that give (0, 0, 0, 0) are not
// followed.
std::string unwrittenVaryingValue(uint8_t usage) {
  return usage == kUsageColor ? "vec4(1.0)" : partlyWrittenVaryingDefault();
}

// Direct3D's register tables give "partial (0, 0, 0, 1)" for pixel shader
// colour inputs and vertex inputs alike: a register written only in some of
// its components has the others from (0, 0, 0, 1). The same holds for
// texture coordinates and fog, so oT0.xy written alone reads (x, y, 0, 1).
std::string partlyWrittenVaryingDefault() { return "vec4(0.0, 0.0, 0.0, 1.0)"; }

}  // namespace qorin::shader
