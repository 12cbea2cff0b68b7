#pragma once
// A fontconfig configuration of the test's own: a folder that holds only the
// fonts the test puts there (links to installed files), named by
// FONTCONFIG_FILE while the sandbox lives. fontconfig reads it afresh on the
// next lookup, in this process and in the programs it starts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "TestSupport.h"

namespace qorin::test {

// Fonts of Debian packages the build's dependencies install.
constexpr const char* kIpaMinchoFile = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
constexpr const char* kIpaPMinchoFile = "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf";  // same package
constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontSandbox {
 public:
  FontSandbox() {
    std::filesystem::create_directories(dir_.path() / "fonts");
    config_ = dir_.path() / "fonts.conf";
    std::ofstream(config_) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           << "<fontconfig>\n  <dir>" << (dir_.path() / "fonts").string() << "</dir>\n"
                           << "  <cachedir>" << (dir_.path() / "cache").string() << "</cachedir>\n"
                           << "</fontconfig>\n";
    if (const char* old = std::getenv("FONTCONFIG_FILE")) previous_ = old;
    setenv("FONTCONFIG_FILE", config_.c_str(), 1);
  }
  ~FontSandbox() {
    if (previous_) setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
  }
  FontSandbox(const FontSandbox&) = delete;
  FontSandbox& operator=(const FontSandbox&) = delete;

  // Puts an installed font file into the sandbox; false when it is missing.
  bool add(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_symlink(file, dir_.path() / "fonts" / file.filename(), ec);
    return !ec && std::filesystem::exists(file);
  }
  const std::filesystem::path& config() const { return config_; }

 private:
  TempDir dir_;
  std::filesystem::path config_;
  std::optional<std::string> previous_;
};

}  // namespace qorin::test
