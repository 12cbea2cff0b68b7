#pragma once
// The demo game's content, part by part, and the characters it holds.
#include <string>
#include <vector>

#include "tools/demo/DemoArchive.h"
#include "tools/demo/DemoScale.h"

namespace qorin::demo {

void addHumans(DemoArchive& archive);
void addCreatures(DemoArchive& archive);
void addRaceTables(DemoArchive& archive);
void addAnimations(DemoArchive& archive);
void addSheets(DemoArchive& archive);
void addFillerFiles(DemoArchive& archive, uint32_t count);

// "BattleNpcName.txt": battle character rows to name rows.
std::string battleNpcNames();

// The demo's characters as `describe` and `render` take them.
struct DemoCharacter {
  std::string name;
  std::string kind;  // "human", "demihuman", "monster", "weapon"
  std::string argument;  // the value after --<kind>
};
std::vector<DemoCharacter> demoCharacters();

// The animations a kind of character plays, with their lengths.
struct DemoAnimation {
  std::string name;
  float seconds = 0;
};
std::vector<DemoAnimation> demoAnimations(const std::string& kind);

// The whole game: every part above in a fixed order, at the current demoScale().
void buildDemoGame(DemoArchive& archive);
// Writes the game folder at the given scale: archive, version file and the names file.
bool writeDemoGame(const std::string& folder, std::string& error, const DemoScale& scale = {});

// The human of the real scale: the second race with the traveller's set and
// every accessory (thirteen models with the face, hair and tail), as
// `render --human` takes it.
std::string realScaleHuman();

}  // namespace qorin::demo
