#pragma once
// Subcommands of qorinview. Each command file registers itself with a static
// CommandRegistration; main() finds it by name.
#include <functional>
#include <string>
#include <vector>

namespace qorin::app {

struct Command {
  std::string name;
  std::string summary;
  // args: everything after the command name. Returns the process exit code.
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Command>& commandRegistry();

struct CommandRegistration {
  CommandRegistration(std::string name, std::string summary, std::function<int(const std::vector<std::string>&)> run);
};

const Command* findCommand(const std::string& name);

// Sets the game folder for this run only (never written to the settings file):
// from --game when given, otherwise from the settings file. Returns false with
// a message on stderr when the folder is too long to be used.
bool useGameFolderForRun(const std::string& gameOption);

}  // namespace qorin::app
