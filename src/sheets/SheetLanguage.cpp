/*
 * Keeps the current language per process context and maps language ids to the codes used in page
 * names; ids past the table take slot 0's code.
 */
#include "sheets/SheetLanguage.h"

#include "platform/core/ProcessContext.h"

namespace qorin {

const char* const kLanguageCodes[kLanguageSlots] = {"", "ja", "en", "de", "fr", "chs", "", "ko"};

namespace {
struct LanguageSlot {
  int language = 0;
};
}  // namespace

int& currentLanguage() { return currentContext().get<LanguageSlot>().language; }

uint32_t wantedLanguageId() { return static_cast<uint32_t>(currentLanguage()) + 1; }

const char* languageCode(uint32_t id) { return id < kLanguageSlots ? kLanguageCodes[id] : kLanguageCodes[0]; }

}  // namespace qorin
