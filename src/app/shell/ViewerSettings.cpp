/*
 * Reads and writes the viewer's settings file as key=value lines. formatViewerSettings writes a
 * header comment and one line per setting. parseViewerSettings reads them back leniently, skipping
 * unknown keys and bad values. The load and save functions wrap these two with file input and
 * output. The character choice is stored as hex dumps of its raw blocks. It is restored only when
 * a valid kind is present and no block line fails to decode.
 */
#include "app/shell/ViewerSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <span>
#include <vector>

#include "platform/core/AtomicFile.h"

namespace qorin::app {
namespace {

constexpr const char* kHeader = "# Qorin Model Viewer settings (written by the viewer)";

template <typename Block>
std::string hexOf(const Block& block) {
  static const char* const kDigits = "0123456789abcdef";
  // Dumps the object's raw bytes in memory order, two lowercase digits per byte, so the text
  // depends on the build's layout and padding. For example, the bytes 0x1F 0xA0 give "1fa0".
  const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
  std::string text;
  for (size_t i = 0; i < sizeof block; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// False unless the text is exactly the block's bytes in hex.
template <typename Block>
bool blockOf(const std::string& text, Block& block) {
  if (text.size() != sizeof block * 2) return false;
  std::vector<uint8_t> bytes(sizeof block);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[i * 2 + static_cast<size_t>(k)];
      // Only lowercase hex digits are accepted, matching hexOf; uppercase fails.
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + digit;
    }
    bytes[i] = static_cast<uint8_t>(value);
  }
  // The block is written only after every digit has passed, so a failure leaves it as it was.
  std::memcpy(&block, bytes.data(), sizeof block);
  return true;
}

bool intOf(const std::string& text, int& out) {
  char* end = nullptr;
  // errno is cleared first so an overflow from strtol can be told apart.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Rejects empty text, trailing characters such as "12px", overflow, and any magnitude above
  // 100000.
  if (text.empty() || *end != '\0' || errno != 0 || value < -100000 || value > 100000) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

std::string viewerSettingsPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/qorinview/settings.ini";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.config/qorinview/settings.ini";
  // Returns an empty path when neither variable helps, and saveViewerSettings refuses an empty
  // path.
  return "";
}

std::string formatViewerSettings(const ViewerSettings& s) {
  std::ostringstream out;
  out << kHeader << "\n";
  if (s.windowWidth > 0 && s.windowHeight > 0) out << "window.size=" << s.windowWidth << "x" << s.windowHeight << "\n";
  // The position is written only when both coordinates are known.
  if (s.windowX && s.windowY) out << "window.place=" << *s.windowX << "," << *s.windowY << "\n";
  out << "window.maximized=" << (s.maximized ? 1 : 0) << "\n";
  if (s.sidePanelWidth > 0) out << "panel.width=" << s.sidePanelWidth << "\n";
  if (s.background) {
    char colour[16];
    // Only the RGB part is kept, and parsing makes it opaque again. For example, 0x80123456 is
    // saved as #123456 and loaded back as 0xFF123456.
    std::snprintf(colour, sizeof colour, "#%06X", unsigned(*s.background & 0xFFFFFFu));
    out << "background=" << colour << "\n";
  } else {
    out << "background=default\n";
  }
  out << "sharp=" << (s.sharpPicture ? 1 : 0) << "\n";
  if (s.character) {
    out << "character.kind=" << s.character->kind << "\n";
    // A toolbar command of zero is not written.
    if (s.toolbarCommand) out << "character.toolbar=" << s.toolbarCommand << "\n";
    out << "character.name=" << s.characterName << "\n";
    out << "character.human=" << hexOf(s.character->human) << "\n";
    out << "character.demihuman=" << hexOf(s.character->demihuman) << "\n";
    out << "character.monster=" << hexOf(s.character->monster) << "\n";
    out << "character.weapon=" << hexOf(s.character->weapon) << "\n";
  }
  return out.str();
}

ViewerSettings parseViewerSettings(const std::string& text) {
  ViewerSettings s;
  CharacterChoice choice;
  bool haveKind = false, blocksWhole = true;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Strips a carriage return so files with CRLF line endings parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // The line is split at the first '=' only, so a character name containing '=' keeps it.
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    int a = 0, b = 0;
    if (key == "window.size") {
      const size_t x = value.find('x');
      if (x != std::string::npos && intOf(value.substr(0, x), a) && intOf(value.substr(x + 1), b) && a > 0 && b > 0) {
        s.windowWidth = a;
        s.windowHeight = b;
      }
    } else if (key == "window.place") {
      const size_t comma = value.find(',');
      if (comma != std::string::npos && intOf(value.substr(0, comma), a) && intOf(value.substr(comma + 1), b)) {
        s.windowX = a;
        s.windowY = b;
      }
    } else if (key == "window.maximized") {
      s.maximized = value == "1";
    } else if (key == "panel.width") {
      if (intOf(value, a) && a > 0) s.sidePanelWidth = a;
    } else if (key == "background") {
      char* end = nullptr;
      // The value must be exactly '#' plus six characters, and strtoul must use up all of them.
      if (value.size() == 7 && value[0] == '#') {
        const unsigned long rgb = std::strtoul(value.c_str() + 1, &end, 16);
        if (end && *end == '\0') s.background = 0xFF000000u | static_cast<uint32_t>(rgb);
      }
    } else if (key == "sharp") {
      s.sharpPicture = value == "1";
    } else if (key == "character.kind") {
      // The kind is stored even when it is out of range, but haveKind is then false and the whole
      // choice is dropped. A later kind line replaces an earlier one.
      haveKind = intOf(value, a) && a >= kKindHuman && a <= kKindWeapon;
      choice.kind = static_cast<CharacterKind>(a);
    } else if (key == "character.toolbar") {
      if (intOf(value, a)) s.toolbarCommand = a;
    } else if (key == "character.name") {
      s.characterName = value;
    } else if (key == "character.human") {
      // blockOf runs before the && so every block is still decoded after an earlier one has
      // failed.
      blocksWhole = blockOf(value, choice.human) && blocksWhole;
    } else if (key == "character.demihuman") {
      blocksWhole = blockOf(value, choice.demihuman) && blocksWhole;
    } else if (key == "character.monster") {
      blocksWhole = blockOf(value, choice.monster) && blocksWhole;
    } else if (key == "character.weapon") {
      blocksWhole = blockOf(value, choice.weapon) && blocksWhole;
    }
  }
  // A character comes back only whole: a block of another build's size is
  // not guessed at.
  if (haveKind && blocksWhole) s.character = choice;
  // The name and the toolbar command mean nothing without a character, so they are cleared too.
  if (!s.character) {
    s.characterName.clear();
    s.toolbarCommand = 0;
  }
  return s;
}

bool loadViewerSettings(const std::string& path, ViewerSettings& settings) {
  // Reset first, so a missing file leaves the defaults and returns false.
  settings = ViewerSettings{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  settings = parseViewerSettings(text.str());
  return true;
}

bool saveViewerSettings(const std::string& path, const ViewerSettings& settings) {
  if (path.empty()) return false;
  std::error_code ec;
  // An error here is ignored; the write that follows reports the failure.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string text = formatViewerSettings(settings);
  std::string error;
  return writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

}  // namespace qorin::app
