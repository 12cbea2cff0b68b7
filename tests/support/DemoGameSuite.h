#pragma once
// A test suite that runs commands on the demo game: the game is written once
// for the suite (our demo writer) into a temporary folder, removed after it.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "tools/demo/DemoContent.h"

namespace qorin::test {

class DemoGameSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    game_ = new TempDir;
    std::string error;
    ASSERT_TRUE(demo::writeDemoGame(game_->folder(), error)) << error;
  }
  static void TearDownTestSuite() {
    delete game_;
    game_ = nullptr;
  }

  inline static TempDir* game_ = nullptr;
};

}  // namespace qorin::test
