// Replaces one file again and again, for tests that run several writers at
// once: replacing_writer <file> <count>. Prints how many writes failed and
// exits non-zero when any did.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: replacing_writer <file> <count>\n");
    return 2;
  }
  const int count = std::atoi(argv[2]);
  const std::string content = "written by " + std::to_string(::getpid()) + "\n";
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    if (!platform::WriteFileReplacing(argv[1], content, platform::Durability::Transient,
                                      platform::LinkRule::ReplaceName))
      ++failed;
  }
  std::printf("%d\n", failed);
  return failed == 0 ? 0 : 1;
}
