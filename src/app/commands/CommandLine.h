#pragma once
// Parsing a subcommand's arguments with CLI11.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace qorin::app {

// Parses args into cli. Returns -1 when the command should go on, otherwise the
// exit code (0 after --help, 1 after an error, with its message printed).
inline int parseCommandLine(CLI::App& cli, const std::vector<std::string>& args) {
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::ParseError& e) {
    int code = cli.exit(e);
    return code == 0 ? 0 : 1;
  }
  return -1;
}

}  // namespace qorin::app
