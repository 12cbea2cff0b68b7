// The process context: pieces made on first use and destroyed in reverse,
// and the game's data dropped apart from the rest when the viewer moves to
// another game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ProcessContext.h"

namespace qorin {
namespace {

std::vector<std::string>* gone = nullptr;

struct Archive {
  static constexpr bool kGameData = true;
  int reads = 0;
  ~Archive() { gone->push_back("archive"); }
};
struct SheetCache {
  static constexpr bool kGameData = true;
  int rows = 0;
  ~SheetCache() { gone->push_back("sheets"); }
};
struct Camera {
  float yaw = 0;
  ~Camera() { gone->push_back("camera"); }
};

TEST(ProcessContext, ForgettingTheGameDropsItsDataOnlyAndTheNextUseMakesItAfresh) {
  std::vector<std::string> log;
  gone = &log;
  {
    ProcessContext context;
    ContextScope bound(context);
    context.get<Archive>().reads = 3;
    context.get<Camera>().yaw = 1.5f;
    context.get<SheetCache>().rows = 7;

    context.forgetGameData();
    EXPECT_EQ(log, (std::vector<std::string>{"sheets", "archive"})) << "the game's pieces, the last made first";
    EXPECT_EQ(context.get<Camera>().yaw, 1.5f) << "the viewer's own state stays";
    EXPECT_EQ(context.get<Archive>().reads, 0) << "made afresh";
    EXPECT_EQ(context.get<SheetCache>().rows, 0);
    log.clear();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"sheets", "archive", "camera"})) << "the remade pieces go first at the end";
  gone = nullptr;
}

}  // namespace
}  // namespace qorin
