// Writes the demo game folder:
//   qorin-demo FOLDER          the archive, version file and BattleNpcName.txt
//   qorin-demo --scale real FOLDER   the same, shaped like a real install
//                                    (see DemoScale), with the human to try
//   qorin-demo --characters    the demo's characters, one a line: name, kind, argument
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/demo/DemoContent.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--characters") == 0) {
    for (const auto& c : qorin::demo::demoCharacters())
      std::printf("%s\t%s\t%s\n", c.name.c_str(), c.kind.c_str(), c.argument.c_str());
    return 0;
  }
  const bool real = argc == 4 && std::strcmp(argv[1], "--scale") == 0 && std::strcmp(argv[2], "real") == 0;
  if (!(argc == 2 && argv[1][0] != '-') && !real) {
    std::fprintf(stderr, "usage: qorin-demo FOLDER | --scale real FOLDER | --characters\n");
    return 2;
  }
  const char* folder = argv[argc - 1];
  std::string error;
  if (!qorin::demo::writeDemoGame(folder, error, real ? qorin::demo::DemoScale::real() : qorin::demo::DemoScale{})) {
    std::fprintf(stderr, "qorin-demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("demo game written to %s\n", folder);
  if (real) std::printf("its thirteen-model human: --human %s\n", qorin::demo::realScaleHuman().c_str());
  return 0;
}
