// qorinview export [--game DIR] KIND --out FILE.glb|FILE.gltf [--anim NAME]...
//   [--all-anims] [--materials baked|raw]
// The character as render makes it, taken out as glTF 2.0: skeleton, skinned
// meshes, materials and the chosen animations.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands/AnimationChoice.h"
#include "app/commands/CharacterArguments.h"
#include "app/commands/Command.h"
#include "app/commands/CommandLine.h"
#include "app/shell/GameFolder.h"
#include "export/CharacterExport.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"

namespace qorin::app {
namespace {

// Prints the message and returns exit code 1, so callers can write return fail(...).
int fail(const std::string& message) {
  std::fprintf(stderr, "qorinview export: %s\n", message.c_str());
  return 1;
}

CharacterChoice chooseCharacter(const CharacterArguments& character) {
  CharacterChoice choice;
  choice.kind = character.kind;
  // Only the chosen kind's block is copied. The other blocks keep CharacterChoice's defaults.
  switch (character.kind) {
    case kKindHuman: choice.human = character.human; break;
    case kKindDemihuman: choice.demihuman = character.demihuman; break;
    case kKindMonster: choice.monster = character.body; break;
    case kKindWeapon: choice.weapon = character.body; break;
  }
  return choice;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  // The comparison is case-sensitive, so "model.GLB" is rejected.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The chosen entries by name, or all of them; false with the unknown name.
bool chooseAnimations(const std::vector<exporter::AnimationRef>& loaded, const std::vector<std::string>& names,
                      bool all, std::vector<exporter::AnimationRef>& out, std::string& error) {
  // --all-anims takes every loaded animation and ignores any --anim names.
  if (all) {
    out = loaded;
    return true;
  }
  // Names are taken in the order given. The first unknown name stops the loop, and out may already
  // hold the matches found before it.
  for (const std::string& name : names) {
    bool found = false;
    for (const auto& ref : loaded)
      if (ref.name == name) {
        out.push_back(ref);
        found = true;
        break;
      }
    if (!found) {
      error = unknownAnimation(name, loaded);
      return false;
    }
  }
  return true;
}

int runExport(const std::vector<std::string>& args) {
  CLI::App cli{"Write a character as glTF 2.0 (.glb or .gltf)", "qorinview export"};
  std::string game, out;
  std::vector<std::string> animations;
  bool allAnimations = false;
  cli.add_option("--game", game, "game folder for this run (default: the folder of qorintool.ini)");
  CharacterOptions characterOptions;
  addCharacterOptions(cli, characterOptions);
  cli.add_option("--out", out, "the .glb or .gltf file to write")->required();
  cli.add_option("--anim", animations, "an animation to include, by name (repeatable)");
  cli.add_flag("--all-anims", allAnimations, "include every animation the character has loaded");
  std::string materials = "baked";
  cli.add_option("--materials", materials,
                 "base colour textures: baked (the colours the viewer draws, the default) or raw (the game's maps)")
      ->check(CLI::IsMember({"baked", "raw"}));
  if (int code = parseCommandLine(cli, args); code >= 0) return code;

  CharacterArguments character;
  std::string error;
  // The arguments and the --out suffix are checked before the game folder is touched, so a bad
  // command line fails without reading it.
  if (!readCharacterOptions(characterOptions, character, error)) return fail(error);
  if (!endsWith(out, ".glb") && !endsWith(out, ".gltf")) return fail("--out must end with .glb or .gltf");
  if (!useGameFolderForRun(game)) return 1;
  std::string version;
  if (!checkGameVersion(version)) return fail("not a valid game folder (no version file or bench program in it)");
  if (!applyCharacterSelection(characterOptions, character, error)) return fail(error);
  // Only a return of 1 counts as a device. Anything else stops here with the device's reason.
  if (createDevice(nullptr) != 1) return fail("no device can be made: " + deviceFailureReason());

  // One frame prepares the character as the viewer shows it: models laid
  // out, attributes applied, materials loaded.
  CharacterChoice choice = chooseCharacter(character);
  FrameInputs inputs;
  inputs.showing = true;
  inputs.choice = &choice;
  inputs.time = 0.0f;
  FrameContext frame;
  // The frame is rendered once, at time 0, with the choice passed by pointer.
  renderFrame(frame, inputs);

  int result = 0;
  // Null when the frame could not make the character.
  CQorinCharactor* shown = frame.currentCharacter();
  std::vector<exporter::AnimationRef> chosen;
  gltf::Document document;
  if (!shown) {
    result = fail("the character cannot be made");
  } else if (!chooseAnimations(exporter::listAnimations(*shown), animations, allAnimations, chosen, error) ||
             !exporter::buildDocument(*shown, chosen, document, error,
                                      materials == "raw" ? exporter::MaterialColours::Raw
                                                         : exporter::MaterialColours::Baked) ||
             !document.write(out, error)) {
    result = fail(error);
  } else {
    // On success, the path written is printed on stdout.
    std::printf("%s\n", out.c_str());
  }
  // On every path past createDevice, the frame is released before the device.
  frame.release();
  releaseDevice();
  return result;
}

const CommandRegistration registration{"export", "write a character as glTF 2.0 (.glb or .gltf)", runExport};

}  // namespace
}  // namespace qorin::app
