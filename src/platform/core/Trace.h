#pragma once
// Debug output: the one way the viewer reports what it does and what failed.
//
// debugTrace formats like the Windows wide printf family (wvsprintfW): %hs is
// an 8-bit string, %s and %ls a string of the viewer's own text (UTF-8 here,
// wide on Windows), %d %u %x %X %c with flags, width and precision. A line is
// at most 1,024 characters. debugTraceA is the 8-bit form, with C printf rules
// (it is used where floats are printed).
//
// Lines go to stderr when tracing is on (--trace or QORIN_TRACE=1); otherwise
// they are dropped before any formatting. Tests install a sink to capture them.
#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace qorin {

constexpr size_t kTraceMaxChars = 1024;

void debugTrace(const char* format, ...);
void debugTraceA(const char* format, ...);
void debugTraceV(const char* format, va_list args);

// Formats by the wide-printf rules above without sending anything.
std::string formatTrace(const char* format, va_list args);
std::string formatTraceF(const char* format, ...);

using TraceSink = std::function<void(std::string_view line)>;

// Turns output to stderr on or off (tracing starts off unless QORIN_TRACE=1).
void setTraceEnabled(bool enabled);
bool traceEnabled();
// Sends every line to the sink instead of stderr (formatting happens even when
// tracing is off). An empty sink restores the default.
void setTraceSink(TraceSink sink);
void resetTrace();

}  // namespace qorin
