// Flow control, predication and subroutines by pixel shaders whose colour
// follows from the constants by hand.
#include "ShaderRenderFixture.h"

namespace qorin::test {
namespace {

struct FlowCase {
  std::string name;
  std::string code;  // ps_3_0 body
  Float4 expected;
};

// Matches the colour draw() clears to, so a texkill that removes every pixel shows this colour.
const Float4 kClear = {0.125f, 0.25f, 0.375f, 0.5f};

// i1 = (3, 4, 2) is a loop of 3 iterations with aL = 4, 6, 8, so it sums c4 + c6 + c8 = (11, 10,
// 11, 10). For the nested case, i3 = (2, 4, 1) runs the outer aL over 4 and 5, and i4 = (1, 8, 0)
// runs the inner loop once at 8: c4 + c5 + 2 * c8 = (21, 21, 20, 20). i5 is not set, so it reads
// zero and rep i5 runs zero times. b0 is true and b1 false.
QuadDraw flowSetup() {
  QuadDraw setup;
  setup.psFloats = {{0, {0.5f, -0.25f, 2, 4}}, {1, {1, 2, 3, 4}}, {2, {0, 0, 0, 0}}, {3, {-1, 0.5f, 0.25f, 8}},
                    {4, {1, 0, 0, 0}},         {5, {0, 1, 0, 0}},  {6, {0, 0, 1, 0}},  {7, {0, 0, 0, 1}},
                    {8, {10, 10, 10, 10}}};
  setup.psInts = {{0, {3, 0, 1, 0}}, {1, {3, 4, 2, 0}}, {3, {2, 4, 1, 0}}, {4, {1, 8, 0, 0}}};
  setup.psBools = {{0, 1}, {1, 0}};
  return setup;
}

// r0 starts at zero and ends as c1 if the head is taken, otherwise c3.
std::string ifElse(const std::string& head) {
  return "mov r0, c2\n" + head + "\nmov r0, c1\nelse\nmov r0, c3\nendif\nmov oC0, r0";
}

// Worked example, "predicated mov": setp_gt of c1 against c3 compares 1>-1, 2>0.5, 3>0.25 and 4>8,
// giving true, true, true, false, so only x, y and z take c8's 10. In "break_ge", r0.x reaches 1
// and then 2; 2 is at least c0.z = 2, so two iterations leave (2, 0, 0, 0).
std::vector<FlowCase> flowCases() {
  const Float4 c1 = {1, 2, 3, 4}, c3 = {-1, 0.5f, 0.25f, 8};
  std::vector<FlowCase> cases = {
      {"if on a true boolean", ifElse("if b0"), c1},
      {"if on a false boolean", ifElse("if b1"), c3},
      {"defb overrides the uploaded boolean", "defb b1, true\n" + ifElse("if b1"), c1},
      {"if_eq on equal values", ifElse("if_eq c0.x, c0.x"), c1},
      {"if on the predicate", "setp_lt p0, c3, c0\n" + ifElse("if p0.x"), c1},
      {"if on the negated predicate", "setp_lt p0, c3, c0\n" + ifElse("if !p0.y"), c1},
      {"rep with an uploaded count", "mov r0, c2\nrep i0\nadd r0, r0, c1\nendrep\nmov oC0, r0", {3, 6, 9, 12}},
      {"rep with a defi count", "defi i2, 2, 0, 0, 0\nmov r0, c2\nrep i2\nadd r0, r0, c1\nendrep\nmov oC0, r0",
       {2, 4, 6, 8}},
      {"rep of zero iterations", "mov r0, c1\nrep i5\nmov r0, c3\nendrep\nmov oC0, r0", c1},
      {"loop addressing constants by aL",
       "mov r0, c2\nloop aL, i1\nadd r0, r0, c0[aL]\nendloop\nmov oC0, r0", {11, 10, 11, 10}},
      {"nested loops give the outer aL back",
       "mov r0, c2\nloop aL, i3\nloop aL, i4\nadd r0, r0, c0[aL]\nendloop\nadd r0, r0, c0[aL]\nendloop\nmov oC0, r0",
       {21, 21, 20, 20}},
      {"break", "mov r0, c2\nrep i0\nadd r0, r0, c1\nbreak\nendrep\nmov oC0, r0", c1},
      {"break_ge", "mov r0, c2\nrep i0\nadd r0, r0, c4\nbreak_ge r0.x, c0.z\nendrep\nmov oC0, r0", {2, 0, 0, 0}},
      {"breakp", "mov r0, c2\nrep i0\nadd r0, r0, c4\nsetp_ge p0.x, r0.x, c0.z\nbreakp p0.x\nendrep\nmov oC0, r0",
       {2, 0, 0, 0}},
      {"predicated mov", "mov r0, c2\nsetp_gt p0, c1, c3\n(p0) mov r0, c8\nmov oC0, r0", {10, 10, 10, 0}},
      {"negated predicate", "mov r0, c2\nsetp_gt p0, c1, c3\n(!p0) mov r0, c8\nmov oC0, r0", {0, 0, 0, 10}},
      {"predicate swizzle", "mov r0, c2\nsetp_gt p0, c1, c3\n(!p0.w) add r0.xy, r0, c8\nmov oC0, r0", {10, 10, 0, 0}},
      {"call, label and ret",
       "mov r0, c2\ncall l1\ncall l1\nmov oC0, r0\nret\nlabel l1\nadd r0, r0, c1\nret", {2, 4, 6, 8}},
      {"callnz on booleans",
       "mov r0, c2\ncallnz l1, b0\ncallnz l2, b1\nmov oC0, r0\nret\nlabel l1\nadd r0, r0, c1\nret\nlabel l2\n"
       "add r0, r0, c8\nret",
       c1},
      {"callnz on the predicate",
       "mov r0, c2\nsetp_gt p0.x, c1.x, c2.x\ncallnz l1, p0.x\ncallnz l2, !p0.x\nmov oC0, r0\nret\nlabel l1\n"
       "add r0, r0, c1\nret\nlabel l2\nadd r0, r0, c8\nret",
       c1},
      {"ret inside a subroutine's if",
       "mov r0, c2\ncall l1\nmov oC0, r0\nret\nlabel l1\nadd r0, r0, c1\nif b0\nret\nendif\nadd r0, r0, c8\nret", c1},
      {"boolean inside a loop", "mov r0, c2\nrep i0\nif b0\nadd r0, r0, c1\nendif\nendrep\nmov oC0, r0", {3, 6, 9, 12}},
      {"texkill of a negative value", "mov r0, c3\ntexkill r0\nmov oC0, c1", kClear},
      {"texkill of positive values", "mov r0, c1\ntexkill r0\nmov oC0, c1", c1},
      {"texkill tests only its mask", "mov r0, c3\ntexkill r0.yzw\nmov oC0, c1", c1},
  };
  // Every comparison, 0.5 against -0.25.
  const char* names[] = {"gt", "eq", "ge", "lt", "ne", "le"};
  // For 0.5 against -0.25: gt, ge and ne are true; eq, lt and le are false.
  const bool results[] = {true, false, true, false, true, false};
  for (int i = 0; i < 6; ++i) {
    std::string name = names[i];
    // A false setp leaves r0 at c2's zeros, not c3, because the setp form has no else branch.
    cases.push_back(FlowCase{"if_" + name, ifElse("if_" + name + " c0.x, c0.y"), results[i] ? c1 : c3});
    cases.push_back(FlowCase{"setp_" + name,
                             "mov r0, c2\nsetp_" + name + " p0.x, c0.x, c0.y\n(p0.x) mov r0, c1\nmov oC0, r0",
                             results[i] ? c1 : Float4{0, 0, 0, 0}});
  }
  return cases;
}

// A fresh setup is built per case, so defb and defi in one body cannot carry into the next.
TEST(ShaderFlowRender, EveryFlowControlFormGivesItsHandComputedColour) {
  QORIN_REQUIRE_GL();
  for (const FlowCase& c : flowCases()) {
    DrawResult r = drawPair(kPassThroughVs, "ps_3_0\n" + c.code + "\n", flowSetup());
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    for (size_t i = 0; i < r.pixels.size(); ++i)
      EXPECT_TRUE(near(r.pixels[i], c.expected)) << c.name << " pixel " << i << ": " << text(r.pixels[i]);
  }
}

}  // namespace
}  // namespace qorin::test
