// widget-art <file.kjr>: writes the widget tests' resource pack.
#include <cstdio>

#include "tests/engine_widgets/WidgetArt.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: widget-art <file.kjr>\n");
    return 2;
  }
  if (!WriteWidgetPack(argv[1])) {
    std::fprintf(stderr, "widget-art: %s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
