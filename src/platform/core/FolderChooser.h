#pragma once
// Asking the user for a folder: the shell's folder browser on Windows. The
// default here asks on the terminal (only when stdin is one); the window
// installs its own picker. choose() returns false when the user cancels.
#include <functional>
#include <string>

namespace qorin {

struct FolderRequest {
  std::string title;
  std::string initialFolder;
};

using FolderChooserFn = std::function<bool(const FolderRequest& request, std::string& chosen)>;

bool chooseFolder(const FolderRequest& request, std::string& chosen);
void setFolderChooser(FolderChooserFn chooser);

// The terminal prompt: one line per question; an empty line or end of input cancels.
bool chooseFolderOnTerminal(const FolderRequest& request, std::string& chosen);

}  // namespace qorin
