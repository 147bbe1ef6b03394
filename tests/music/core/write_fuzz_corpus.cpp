// Writes the fuzzer's seed corpus into the folder given: small modules made with the module
// builder, each exercising one family of effects, so that the fuzzer starts from valid files.
#include <cstdio>
#include <string>

#include "module_builder.h"

using velquor::music::testing::ModuleBuilder;
using velquor::music::testing::NoteEntry;
using velquor::music::testing::SampleSetup;

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

ModuleBuilder WithSamples() {
  ModuleBuilder builder;
  builder.Sample(1, SampleSetup{.length = 64, .volume = 64, .loop_length = 64});
  builder.Sample(2, SampleSetup{.length = 48, .volume = 40, .finetune = 9});
  builder.Sample(3, SampleSetup{.length = 32, .volume = 64, .loop_start = 8, .loop_length = 16});
  return builder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;
  ok &= Write(folder + "/slides.mod", WithSamples()
                                          .Note(0, 0, 0, NoteEntry{428, 1, 0x1, 4})
                                          .Note(0, 1, 1, NoteEntry{214, 2, 0x3, 8})
                                          .Note(0, 2, 2, NoteEntry{339, 3, 0x5, 0x12})
                                          .Note(0, 3, 3, NoteEntry{856, 1, 0x2, 0x20})
                                          .Build());
  ok &= Write(folder + "/waves.mod", WithSamples()
                                         .Note(0, 0, 0, NoteEntry{428, 1, 0x4, 0x48})
                                         .Note(0, 0, 1, NoteEntry{0, 0, 0xE, 0x47})
                                         .Note(0, 1, 1, NoteEntry{381, 3, 0x7, 0x34})
                                         .Note(0, 2, 2, NoteEntry{113, 2, 0x0, 0xF1})
                                         .Note(0, 3, 3, NoteEntry{254, 1, 0x6, 0x02})
                                         .Build());
  ok &= Write(folder + "/jumps.mod", WithSamples()
                                         .Orders({0, 1, 0})
                                         .Note(0, 4, 0, NoteEntry{0, 0, 0xE, 0x60})
                                         .Note(0, 6, 0, NoteEntry{0, 0, 0xE, 0x62})
                                         .Note(0, 8, 1, NoteEntry{0, 0, 0xE, 0xE2})
                                         .Note(0, 8, 2, NoteEntry{0, 0, 0xD, 0x10})
                                         .Note(1, 20, 3, NoteEntry{0, 0, 0xB, 0x02})
                                         .Build());
  ok &= Write(folder + "/timing.mod", WithSamples()
                                          .Note(0, 0, 0, NoteEntry{0, 0, 0xF, 0x03})
                                          .Note(0, 1, 1, NoteEntry{0, 0, 0xF, 0x40})
                                          .Note(0, 2, 2, NoteEntry{428, 1, 0xE, 0xD2})
                                          .Note(0, 3, 3, NoteEntry{428, 2, 0xE, 0x92})
                                          .Note(0, 4, 0, NoteEntry{0, 0, 0xE, 0xC1})
                                          .Build());
  ok &= Write(folder + "/samples.mod", WithSamples()
                                           .Note(0, 0, 0, NoteEntry{428, 1, 0x9, 0x01})
                                           .Note(0, 1, 0, NoteEntry{0, 3, 0, 0})
                                           .Note(0, 2, 1, NoteEntry{404, 2, 0xC, 0x30})
                                           .Note(0, 3, 1, NoteEntry{0, 1, 0xE, 0x91})
                                           .Note(0, 4, 2, NoteEntry{320, 3, 0xA, 0x0F})
                                           .Note(0, 5, 3, NoteEntry{428, 3, 0xE, 0xF7})
                                           .Build());
  if (!ok) std::fprintf(stderr, "could not write the corpus into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
