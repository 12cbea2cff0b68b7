/*
 * Maps paths, batch format names and formats to one another through the single table kKnown, so
 * the three lookups always agree.
 */
#include "app/capture/PictureFormat.h"

#include <algorithm>
#include <cctype>

namespace qorin::app {

namespace {

struct Known {
  PictureFormat format;
  const char* name;
  const char* extension;
};
constexpr Known kKnown[] = {
    {PictureFormat::Png, "png", ".png"},
    {PictureFormat::Webp, "webp", ".webp"},
    {PictureFormat::Gif, "gif", ".gif"},
};

bool endsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  // Only the path's characters are lowered, so the extensions in kKnown must stay lowercase;
  // ".PNG" and ".Png" both match.
  return std::equal(end.rbegin(), end.rend(), text.rbegin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

const char* const kWritablePictures =
    "--out can be FILE.png, FILE.webp or FILE.gif, or numbered PNGs such as walk%03d.png with --frames";

std::optional<PictureFormat> pictureFormatOfPath(const std::string& path) {
  // Matching is by suffix alone, so a path that is just ".gif" counts too.
  for (const Known& k : kKnown)
    if (endsWithNoCase(path, k.extension)) return k.format;
  return std::nullopt;
}

std::optional<PictureFormat> pictureFormatNamed(const std::string& name) {
  for (const Known& k : kKnown)
    if (name == k.name) return k.format;
  return std::nullopt;
}

const char* pictureExtension(PictureFormat format) {
  for (const Known& k : kKnown)
    if (k.format == format) return k.extension;
  // Reached only for a value not in kKnown.
  return "";
}

}  // namespace qorin::app
