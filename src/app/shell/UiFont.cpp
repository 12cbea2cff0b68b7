#include "app/shell/UiFont.h"

#include <string>

#include "app/shell/UiLayer.h"

namespace qorin::app {

const char* const kUiFontFamilies[4] = {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP", "Noto Sans CJK JP"};

const char* const kNoUiFontMessage =
    "no Japanese font is installed, so the dialogs' Japanese labels cannot be shown "
    "(install fonts-ipafont-mincho, or another Japanese font such as fonts-noto-cjk)";

namespace {

// The labels' kana and kanji (U+3000 on, UTF-8 lead bytes from 0xE3): a face
// without the two sex signs still serves, they alone fall back to '?'.
std::string japaneseLabelCharacters() {
  std::string text = kDialogLabelCharacters, japanese;
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead >= 0xE3) japanese.append(text, i, length);
    i += length;
  }
  return japanese;
}

}  // namespace

std::optional<gui::FontFile> findUiFont() {
  gui::FontRequest request;
  request.families.assign(std::begin(kUiFontFamilies), std::end(kUiFontFamilies));
  request.language = "ja";
  request.requiredText = japaneseLabelCharacters();
  return gui::findFont(request);
}

}  // namespace qorin::app
