// kjrpack: packs the plain files of one or more folders into a ".kjr"
// resource pack, each under the resource name the engine gives it.
//   kjrpack <out.kjr> <folder> [<folder>...]
#include <cstdio>

#include "engine/core/resource/ResourcePackWriter.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kjrpack <out.kjr> <folder> [<folder>...]\n");
    return 2;
  }
  ResourcePackWriter writer;
  for (int i = 2; i < argc; ++i) {
    if (writer.AddFolder(argv[i]) == 0) {
      std::fprintf(stderr, "kjrpack: no files in %s\n", argv[i]);
    }
  }
  if (!writer.Write(argv[1])) {
    std::fprintf(stderr, "kjrpack: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("kjrpack: %zu resources into %s\n", writer.GetCount(), argv[1]);
  return 0;
}
