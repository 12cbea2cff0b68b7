/*
 * Keeps the folder chooser in the current context's slot, starting with the terminal prompt, and
 * chooseFolder calls whatever chooser is set there.
 */
#include "platform/core/FolderChooser.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {
struct ChooserSlot {
  FolderChooserFn chooser = chooseFolderOnTerminal;
};
FolderChooserFn& chooser() { return currentContext().get<ChooserSlot>().chooser; }
}  // namespace

bool chooseFolderOnTerminal(const FolderRequest& request, std::string& chosen) {
  if (!::isatty(STDIN_FILENO)) return false;
  std::fprintf(stderr, "%s\n(empty line to cancel) [%s]: ", request.title.c_str(), request.initialFolder.c_str());
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (line.empty()) return false;
  chosen = line;
  return true;
}

// An empty chooser counts as a cancel.
bool chooseFolder(const FolderRequest& request, std::string& chosen) { return chooser() && chooser()(request, chosen); }
void setFolderChooser(FolderChooserFn c) { chooser() = std::move(c); }

}  // namespace qorin
