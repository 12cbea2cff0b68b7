/*
 * Finds a font file through fontconfig, loading a fresh configuration on each call. findFont first
 * asks for each requested family and accepts fontconfig's match only if the face really carries
 * that family name. It then falls back to the faces fontconfig ranks for the language. In both
 * passes, usableFace takes a face only if it is TrueType or CFF and covers every character of
 * requiredText. Each fontconfig object is owned by a unique_ptr with its destroy function, so
 * every return frees them.
 */
#include "platform/ui/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace qorin::gui {
namespace {

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct CharSetDeleter {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSet = std::unique_ptr<FcFontSet, FontSetDeleter>;
using CharSet = std::unique_ptr<FcCharSet, CharSetDeleter>;

// Decodes UTF-8 one character at a time into a set. Empty text gives an empty set, which is a
// subset of any face's set, so it requires nothing.
CharSet charactersOf(const std::string& text) {
  CharSet set(FcCharSetCreate());
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  int left = static_cast<int>(text.size());
  while (left > 0) {
    FcChar32 c = 0;
    int used = FcUtf8ToUcs4(bytes, &c, left);
    if (used <= 0) break;  // not UTF-8: the rest asks for nothing
    FcCharSetAddChar(set.get(), c);
    bytes += used;
    left -= used;
  }
  return set;
}

// A regular upright face of the family (or of the language).
Pattern requestPattern(FcConfig* config, const char* object, const std::string& value) {
  Pattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), object, reinterpret_cast<const FcChar8*>(value.c_str()));
  // Weight and slant are set before substitution, so fontconfig's defaults fill in only what is
  // still missing.
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  // Config then default substitution prepare the pattern as FcFontMatch and FcFontSort expect.
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

bool hasFamily(FcPattern* font, const std::string& family) {
  FcChar8* name = nullptr;
  // Checks every family name the face lists, case-insensitively, not only the first.
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
  return false;
}

// The face as a file Dear ImGui can rasterise, when it covers the text.
std::optional<FontFile> usableFace(FcPattern* font, FcCharSet* required) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return std::nullopt;
  std::string formatName(reinterpret_cast<const char*>(format));
  // "CFF" covers OpenType with CFF outlines; other formats are refused.
  if (formatName != "TrueType" && formatName != "CFF") return std::nullopt;
  FcCharSet* has = nullptr;
  // A face listing no character set is refused, as is one lacking any required character.
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetIsSubset(required, has))
    return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FontFile face;
  face.path = reinterpret_cast<const char*>(file);
  // Without FC_INDEX the index stays 0.
  FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch)
    face.family = reinterpret_cast<const char*>(family);
  return face;
}

}  // namespace

std::optional<FontFile> findFont(const FontRequest& request) {
  Config config(FcInitLoadConfigAndFonts());
  if (!config) return std::nullopt;
  CharSet required = charactersOf(request.requiredText);

  for (const std::string& family : request.families) {
    Pattern pattern = requestPattern(config.get(), FC_FAMILY, family);
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(config.get(), pattern.get(), &result));
    // FcFontMatch answers even for an uninstalled family with a substitute; hasFamily rejects
    // that, and the next family is tried.
    if (!match || !hasFamily(match.get(), family)) continue;
    if (auto face = usableFace(match.get(), required.get())) return face;
  }

  if (request.language.empty()) return std::nullopt;
  Pattern pattern = requestPattern(config.get(), FC_LANG, request.language);
  FcResult result = FcResultNoMatch;
  // With trim false, FcFontSort lists the fonts best first, and the loop takes the first usable
  // one in that order.
  FontSet ranked(FcFontSort(config.get(), pattern.get(), FcFalse, nullptr, &result));
  if (!ranked) return std::nullopt;
  for (int i = 0; i < ranked->nfont; ++i)
    if (auto face = usableFace(ranked->fonts[i], required.get())) return face;
  return std::nullopt;
}

}  // namespace qorin::gui
