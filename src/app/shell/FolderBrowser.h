#pragma once
// The folder browser that asks for the game folder when the settings file's
// folder holds no game: a window of its own (no main window exists yet) with
// the folder's subfolders, a way up, a path to type, OK and Cancel.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/FolderChooser.h"

namespace qorin::app {

// What the browser shows and where it stands; no window needed.
class FolderBrowserState {
 public:
  // Starts at the folder, or the nearest one above it that exists.
  void open(const std::string& folder);
  const std::string& current() const { return current_; }
  const std::vector<std::string>& subfolders() const { return subfolders_; }

  // Into a subfolder of the current one; false when it can't be read.
  bool enter(const std::string& name);
  // To the parent; false at the root.
  bool up();
  // To a typed folder; false (and nothing changes) when it is not a folder.
  bool go(const std::string& folder);
  // The folder the user confirms: the highlighted subfolder, else the current one.
  std::string selection() const;
  void highlight(int index) { highlighted_ = index; }
  int highlighted() const { return highlighted_; }

 private:
  void list();
  std::string current_;
  std::vector<std::string> subfolders_;
  int highlighted_ = -1;
};

// The browser in its own window; the terminal prompt where no window can be made.
// afterTurn (tests) runs after each of the browser's turns with its window's
// id. Esc cancels and Enter confirms, as OK and Cancel do, unless a path is
// being typed (Enter there goes to the typed folder).
bool chooseFolderInWindow(const FolderRequest& request, std::string& chosen,
                          const std::function<void(uint32_t windowId, int turn)>& afterTurn = {});

}  // namespace qorin::app
