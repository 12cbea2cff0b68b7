/*
 * Reads and rewrites an ini-style settings file through the context's file system, one line at a
 * time. Every call reads the whole file with readLines, and sectionOf and keyOf classify each
 * line. The getter takes the first matching key under any header with that section's name. The
 * writer changes the first matching key in the first such section, or adds one, and writes every
 * line back.
 */
#include "platform/core/ProfileFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/core/FileSystem.h"

namespace qorin {
namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool equalNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Splits on LF and drops one CR per line, so both line endings read alike. A missing file gives no
// lines, and a final newline adds no empty line.
std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  auto bytes = readWholeFile(path);
  if (!bytes) return lines;
  std::string text(bytes->begin(), bytes->end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The section name of a "[name]" line, or nothing.
bool sectionOf(const std::string& line, std::string& name) {
  std::string t = trim(line);
  // A line that starts with '[' but has no ']' is not a header, so it is then tried as a key line.
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  // Text after ']' is ignored, so "[ Video ] x" names Video.
  name = trim(t.substr(1, close - 1));
  return true;
}

bool keyOf(const std::string& line, std::string& key, std::string& value) {
  // Only the first '=' splits the line, so a value may itself contain '='.
  size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = trim(line.substr(0, eq));
  value = trim(line.substr(eq + 1));
  return true;
}

}  // namespace

std::string getProfileString(const std::string& section, const std::string& key, const std::string& fallback,
                             const std::string& path, size_t capacity) {
  std::string result = fallback;
  bool found = false;
  std::string current;
  bool inSection = false;
  for (const std::string& line : readLines(path)) {
    std::string name;
    if (sectionOf(line, name)) {
      inSection = equalNoCase(name, section);
      continue;
    }
    std::string k, v;
    if (inSection && keyOf(line, k, v) && equalNoCase(k, key)) {
      // One pair of matching quotes is removed after trimming, so "\"a b\"" gives a b, while a
      // lone quote stays.
      if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        v = v.substr(1, v.size() - 2);
      result = v;
      found = true;
      break;
    }
  }
  (void)found;
  // A capacity of 0 leaves the value whole; a capacity of 4 cuts "abcdef" to "abc".
  if (capacity > 0 && result.size() > capacity - 1) result.resize(capacity - 1);
  return result;
}

int getProfileInt(const std::string& section, const std::string& key, int fallback, const std::string& path) {
  // getProfileString returns the fallback as given when no key matched, so a result equal to the
  // marker sends back the caller's default.
  const std::string marker(1, static_cast<char>(1));
  std::string v = getProfileString(section, key, marker, path);
  if (v == marker) return fallback;
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && v[i] == '-') {
    negative = true;
    ++i;
  }
  long long n = 0;
  while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i]))) {
    n = n * 10 + (v[i] - '0');
    // n is clamped at 2147483647 once the digits pass the int range, so "99999999999" reads as
    // that value and "-99999999999" as its negative.
    if (n > 0x7fffffffLL) n = 0x7fffffffLL;
    ++i;
  }
  return static_cast<int>(negative ? -n : n);
}

bool writeProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path) {
  std::vector<std::string> lines = readLines(path);
  int sectionLine = -1;
  int lastInSection = -1;
  int keyLine = -1;
  bool inSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (sectionOf(lines[i], name)) {
      inSection = equalNoCase(name, section);
      if (inSection && sectionLine < 0) {
        sectionLine = static_cast<int>(i);
        lastInSection = static_cast<int>(i);
      } else if (inSection) {
        inSection = false;  // a repeated section header: the first one counts
      }
      continue;
    }
    if (!inSection) continue;
    // lastInSection follows the section's last non-blank line, so a new key goes after it and
    // before the blank lines that part sections.
    if (!trim(lines[i]).empty()) lastInSection = static_cast<int>(i);
    std::string k, v;
    if (keyLine < 0 && keyOf(lines[i], k, v) && equalNoCase(k, key)) keyLine = static_cast<int>(i);
  }
  std::string entry = key + "=" + value;
  if (keyLine >= 0) {
    lines[keyLine] = entry;
  } else if (sectionLine >= 0) {
    lines.insert(lines.begin() + lastInSection + 1, entry);
  } else {
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  }
  std::string text;
  // Lines are written back with CRLF endings, whatever endings the file had.
  for (const std::string& line : lines) text += line + "\r\n";
  return writeWholeFile(path, text);
}

}  // namespace qorin
