#pragma once
// The language a sheet's pages are read in. The id asked for is
// currentLanguage + 1; a sheet whose header lists that id is read from the
// pages named with its code, every other sheet from its language-less pages.
#include <cstdint>

namespace qorin {

constexpr int kLanguageSlots = 8;
// Codes by language id; ids 0 and 6 have none, ids of 8 or more take slot 0's.
extern const char* const kLanguageCodes[kLanguageSlots];

// The process context's; starts at 0 (Japanese pages where a sheet has them).
int& currentLanguage();

// The id asked for: currentLanguage + 1.
uint32_t wantedLanguageId();
// The code used in page file names for a language id.
const char* languageCode(uint32_t id);

}  // namespace qorin
