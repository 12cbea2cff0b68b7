#pragma once
// The picture formats render writes, chosen by the file's extension (--out)
// or the batch's --format: PNG, WebP (lossless unless a quality is given) and
// GIF (256 colours, no transparency).
#include <optional>
#include <string>

namespace qorin::app {

enum class PictureFormat { Png, Webp, Gif };

// By the extension, in any case: ".png", ".webp", ".gif"; none for another.
std::optional<PictureFormat> pictureFormatOfPath(const std::string& path);
// By the batch's --format name: "png", "webp", "gif".
std::optional<PictureFormat> pictureFormatNamed(const std::string& name);
// ".png", ".webp" or ".gif".
const char* pictureExtension(PictureFormat format);

// What a refused --out is told: "--out can be FILE.png, FILE.webp or
// FILE.gif, or numbered PNGs such as walk%03d.png with --frames".
extern const char* const kWritablePictures;

}  // namespace qorin::app
