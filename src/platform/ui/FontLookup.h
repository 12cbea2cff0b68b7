#pragma once
// Finding an installed font file through fontconfig, the way the desktop's
// own programs find theirs: by family name first, then by language.
#include <optional>
#include <string>
#include <vector>

namespace qorin::gui {

struct FontFile {
  std::string path;
  int index = 0;       // the face within a collection (.ttc)
  std::string family;  // the face's first family name
};

struct FontRequest {
  // Families tried in this order, each only when installed under that name
  // (fontconfig otherwise answers with its nearest substitute).
  std::vector<std::string> families;
  // Then the faces fontconfig ranks best for this language (RFC 3066, "ja").
  std::string language;
  // UTF-8 text every character of which the face must have a glyph for.
  std::string requiredText;
};

// The first face that satisfies the request and is an outline font (TrueType
// or OpenType, as Dear ImGui's rasteriser reads them); nothing when none is
// installed. fontconfig's configuration is read afresh on each call
// (FONTCONFIG_FILE and the rest of its environment apply).
std::optional<FontFile> findFont(const FontRequest& request);

}  // namespace qorin::gui
