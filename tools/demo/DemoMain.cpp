// Writes the demo game folder:
//   qorin-demo FOLDER          the archive, version file and BattleNpcName.txt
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
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: qorin-demo FOLDER | --characters\n");
    return 2;
  }
  std::string error;
  if (!qorin::demo::writeDemoGame(argv[1], error)) {
    std::fprintf(stderr, "qorin-demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("demo game written to %s\n", argv[1]);
  return 0;
}
