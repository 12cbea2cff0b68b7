/*
 * Tests the printf-style trace formatter against wide-character printf rules and its length cap.
 * It also tests where trace lines go: to a capture while one exists, to standard error when
 * tracing is enabled, and nowhere when it is disabled.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Trace.h"

namespace qorin {
namespace {

struct FormatCase {
  std::string expected;
  std::string actual;
};

TEST(Trace, FormatsByTheWidePrintfRules) {
  const char* name = "chara/a.mdl";
  const FormatCase cases[] = {
      {"Load buffer: chara/a.mdl\r\n", formatTraceF("Load buffer: %hs\r\n", name)},
      {"FAILED CreateTexture hr:8876086C\r\n", formatTraceF("FAILED CreateTexture hr:%08X\r\n", 0x8876086C)},
      {"[0042] 0A ff -7 x", formatTraceF("[%04d] %02X %x %d %s", 42, 10, 255, -7, "x")},
      {"wide abc", formatTraceF("wide %ls", L"abc")},
      {"100% (null)", formatTraceF("100%% %hs", static_cast<const char*>(nullptr))},
      {"|  ab|ab  |", formatTraceF("|%4s|%-4s|", "ab", "ab")},
      {"short -1 65535", formatTraceF("short %hd %hu", 0xFFFF, 0xFFFF)},
  };
  // In these cases %hs takes a narrow string, %ls a wide one, a null %hs prints (null), and
  // %hd/%hu cut 0xFFFF to a short.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(Trace, LinesAreCutAt1024Characters) {
  std::string longText(5000, 'z');
  // A 5000-character argument is truncated to exactly kTraceMaxChars.
  EXPECT_EQ(formatTraceF("%hs", longText.c_str()).size(), kTraceMaxChars);
}

TEST(Trace, SinkSeesLinesAndDefaultDropsThem) {
  {
    test::TraceCapture capture;
    debugTrace("On WM_LBUTTONDOWN\r\n");
    debugTraceA("pose %.2f\r\n", 1.5);
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[1], "pose 1.50\r\n");
  }
  // With tracing switched off nothing must reach stderr, while switched on the formatted line
  // arrives unchanged.
  setTraceEnabled(false);
  testing::internal::CaptureStderr();
  debugTrace("dropped %d\r\n", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  setTraceEnabled(true);
  testing::internal::CaptureStderr();
  debugTrace("shown %d\r\n", 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 2\r\n");
  resetTrace();
}

}  // namespace
}  // namespace qorin
