#include "sheets/SheetLanguage.h"

namespace qorin {

const char* const kLanguageCodes[kLanguageSlots] = {"", "ja", "en", "de", "fr", "chs", "", "ko"};

int currentLanguage = 0;

void resetSheetLanguage() { currentLanguage = 0; }

uint32_t wantedLanguageId() { return static_cast<uint32_t>(currentLanguage) + 1; }

const char* languageCode(uint32_t id) { return id < kLanguageSlots ? kLanguageCodes[id] : kLanguageCodes[0]; }

}  // namespace qorin
