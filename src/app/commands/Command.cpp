/*
 * Keeps the list of subcommands in a function-local static, so the static CommandRegistration
 * objects in other files can add to it before main without depending on the order in which files
 * are initialised. findCommand searches that list by name, and useGameFolderForRun chooses the
 * game folder for a single run and reports a failure on stderr.
 */
#include "app/commands/Command.h"

#include <cstdio>

#include "app/shell/GameFolder.h"

namespace qorin::app {

std::vector<Command>& commandRegistry() {
  // Constructed on the first call, which may come from another file's static initialiser.
  static std::vector<Command> registry;
  return registry;
}

CommandRegistration::CommandRegistration(std::string name, std::string summary,
                                         std::function<int(const std::vector<std::string>&)> run) {
  commandRegistry().push_back({std::move(name), std::move(summary), std::move(run)});
}

const Command* findCommand(const std::string& name) {
  // If two commands register the same name, the first one registered wins.
  for (const Command& c : commandRegistry())
    if (c.name == name) return &c;
  return nullptr;
}

bool useGameFolderForRun(const std::string& gameOption) {
  std::string error;
  // An empty --game falls back to the folder from the settings file.
  bool ok = gameOption.empty() ? setGameFolderFromSettings(error) : setGameFolder(gameOption, error);
  if (!ok) std::fprintf(stderr, "qorinview: %s\n", error.c_str());
  return ok;
}

}  // namespace qorin::app
