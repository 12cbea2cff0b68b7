/*
 * Produces trace output with its own wsprintf-style formatter. Output is wanted when QORIN_TRACE
 * equals 1 or a sink is set, and emit sends each line to the sink or else to stderr. formatTrace
 * walks the format and rebuilds each numeric or pointer conversion as a printf conversion for
 * snprintf. It copies and pads strings and characters itself.
 */
#include "platform/core/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <cwchar>

namespace qorin {
namespace {

struct TraceState {
  bool enabled = false;
  bool initialised = false;
  TraceSink sink;
};

TraceState& state() {
  static TraceState s;
  // The environment is read once, on the first call; resetTrace reads it again.
  if (!s.initialised) {
    s.initialised = true;
    const char* env = std::getenv("QORIN_TRACE");
    s.enabled = env && std::strcmp(env, "1") == 0;
  }
  return s;
}

void appendWide(std::string& out, const wchar_t* text, int precision) {
  std::mbstate_t mb{};
  char buf[MB_LEN_MAX];
  // precision counts wide characters, not output bytes. A character with no multibyte form in the
  // current locale becomes '?'.
  for (int i = 0; text[i] && (precision < 0 || i < precision); ++i) {
    size_t n = std::wcrtomb(buf, text[i], &mb);
    if (n == static_cast<size_t>(-1)) {
      out += '?';
    } else {
      out.append(buf, n);
    }
  }
}

void emit(std::string_view line) {
  TraceState& s = state();
  if (s.sink) {
    s.sink(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool wanted() {
  TraceState& s = state();
  return s.enabled || static_cast<bool>(s.sink);
}

void cutToLimit(std::string& text) {
  if (text.size() > kTraceMaxChars) text.resize(kTraceMaxChars);
}

}  // namespace

std::string formatTrace(const char* format, va_list args) {
  std::string out;
  if (!format) return out;
  const char* p = format;
  // The loop stops adding text once kTraceMaxChars is reached, and cutToLimit trims whatever the
  // last conversion added past it.
  while (*p && out.size() < kTraceMaxChars) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    std::string conversion = "%";
    while (*p == '-' || *p == '0' || *p == '#' || *p == '+' || *p == ' ') conversion += *p++;
    int width = -1;
    if (*p == '*') {
      // A '*' width is taken from the arguments and written into the conversion as digits, so
      // snprintf needs no extra argument.
      width = va_arg(args, int);
      ++p;
      conversion += std::to_string(width);
    } else {
      while (*p >= '0' && *p <= '9') conversion += *p++;
    }
    int precision = -1;
    if (*p == '.') {
      conversion += *p++;
      precision = 0;
      while (*p >= '0' && *p <= '9') {
        precision = precision * 10 + (*p - '0');
        conversion += *p++;
      }
    }
    enum { kNone, kShort, kLong, kLong64 } size = kNone;
    if (*p == 'h') {
      size = kShort;
      ++p;
    } else if (*p == 'l') {
      size = kLong;
      ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      size = kLong64;
      p += 3;
    }
    char type = *p;
    // A format that ends inside a conversion copies that conversion's text as it stands and stops.
    if (!type) {
      out.append(start, p);
      break;
    }
    ++p;
    char buf[128];
    switch (type) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        std::string conv = conversion;
        if (size == kLong64) {
          conv += "ll";
          conv += type;
          std::snprintf(buf, sizeof buf, conv.c_str(), va_arg(args, long long));
        } else {
          conv += type;
          int value = va_arg(args, int);
          // With h the int argument is narrowed: 70000 gives 4464 under %hd and 1170 under %hx.
          if (size == kShort) value = (type == 'd' || type == 'i') ? static_cast<short>(value)
                                                                  : static_cast<unsigned short>(value);
          std::snprintf(buf, sizeof buf, conv.c_str(), value);
        }
        out += buf;
        break;
      }
      case 'c':
      case 'C': {
        int value = va_arg(args, int);
        // Only the low byte of the argument is kept, for C as well as c.
        out += static_cast<char>(value);
        break;
      }
      case 'p': {
        std::snprintf(buf, sizeof buf, "%p", va_arg(args, void*));
        out += buf;
        break;
      }
      case 's':
      case 'S': {
        std::string text;
        if (size == kLong) {
          const wchar_t* w = va_arg(args, const wchar_t*);
          appendWide(text, w ? w : L"(null)", precision);
        } else {
          const char* s = va_arg(args, const char*);
          if (!s) s = "(null)";
          size_t n = std::strlen(s);
          if (precision >= 0 && static_cast<size_t>(precision) < n) n = precision;
          text.assign(s, n);
        }
        bool left = conversion.find('-') != std::string::npos;
        int w = 0;
        // The width is read back from the conversion's digits before any '.', which covers a '*'
        // width already written there; "%-5s" with "ab" gives "ab   ".
        for (char c : conversion) {
          if (c >= '0' && c <= '9') w = w * 10 + (c - '0');
          if (c == '.') break;
        }
        if (static_cast<int>(text.size()) < w) {
          std::string pad(w - text.size(), ' ');
          text = left ? text + pad : pad + text;
        }
        out += text;
        break;
      }
      default:
        // Unknown conversions are written as they stand, like wsprintf does.
        out.append(start, p);
        break;
    }
  }
  cutToLimit(out);
  return out;
}

std::string formatTraceF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = formatTrace(format, args);
  va_end(args);
  return out;
}

void debugTraceV(const char* format, va_list args) {
  if (!wanted()) return;
  emit(formatTrace(format, args));
}

void debugTrace(const char* format, ...) {
  if (!wanted()) return;
  va_list args;
  va_start(args, format);
  std::string line = formatTrace(format, args);
  va_end(args);
  emit(line);
}

void debugTraceA(const char* format, ...) {
  if (!wanted() || !format) return;
  // Formatting here is left to vsnprintf, which cuts the line at kTraceMaxChars characters plus
  // the terminator.
  char buf[kTraceMaxChars + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  emit(buf);
}

void setTraceEnabled(bool enabled) { state().enabled = enabled; }
bool traceEnabled() { return state().enabled; }
void setTraceSink(TraceSink sink) { state().sink = std::move(sink); }
// Drops the sink and sets enabled from the environment again, as on first use.
void resetTrace() {
  TraceState& s = state();
  s.sink = nullptr;
  const char* env = std::getenv("QORIN_TRACE");
  s.enabled = env && std::strcmp(env, "1") == 0;
}

}  // namespace qorin
