// qorinview: without a subcommand the viewer; with one, work without a window.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "app/commands/Command.h"
#include "platform/core/ProcessContext.h"
#include "platform/core/Trace.h"

namespace {

void printHelp() {
  std::printf("Qorin Model Viewer\n\n");
  std::printf("usage: qorinview [--trace] [COMMAND ARGS...]\n\n");
  std::printf("Without a command the viewer window opens on the game folder of qorintool.ini.\n\n");
  std::printf("commands:\n");
  for (const auto& c : qorin::app::commandRegistry()) std::printf("  %-10s %s\n", c.name.c_str(), c.summary.c_str());
  std::printf("  %-10s %s\n", "help", "show this text");
  std::printf("\noptions:\n  --trace    send debug output to stderr (also QORIN_TRACE=1)\n");
  std::printf("  --version  the same as the version command\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--trace") == 0) {
      qorin::setTraceEnabled(true);
      continue;
    }
    args.emplace_back(argv[i]);
  }
  if (!args.empty() && (args[0] == "help" || args[0] == "--help" || args[0] == "-h")) {
    printHelp();
    return 0;
  }
  if (!args.empty() && args[0] == "--version") args[0] = "version";
  std::string name = args.empty() ? "view" : args[0];
  const qorin::app::Command* command = qorin::app::findCommand(name);
  if (!command) {
    if (args.empty()) {
      printHelp();
      return 0;
    }
    std::fprintf(stderr, "qorinview: unknown command '%s' (see qorinview help)\n", name.c_str());
    return 1;
  }
  std::vector<std::string> rest;
  if (!args.empty()) rest.assign(args.begin() + 1, args.end());
  // The run's state: archive and caches, shader stores, device, dialogs,
  // camera. It ends with the command, before the program's statics do.
  qorin::ProcessContext context;
  qorin::ContextScope bound(context);
  // Nothing a game file holds may end the program with an abort: whatever
  // escapes a command is one line and exit 1. The commands write their files
  // under temporary names, so nothing half-written is left in place.
  try {
    return command->run(rest);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qorinview %s: error: %s\n", name.c_str(), e.what());
  } catch (...) {
    std::fprintf(stderr, "qorinview %s: error: an unexpected failure\n", name.c_str());
  }
  return 1;
}
