// Runs a fuzz target once on every file in the folders it is given, without libFuzzer: the
// regular tests run the saved findings and the seeds this way. A finding that crashes again
// ends the run with the signal, as does one that takes longer than the fuzzing run allows an
// input; a folder that cannot be read fails it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// fuzz/run.sh's -timeout: a slower input is a finding there, and so here. The alarm's own
// action ends the process, after the input's name is printed.
constexpr unsigned kSecondsPerInput = 10;

}  // namespace

int main(int argc, char** argv) {
  int ran = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name[0] != '.') files.push_back(entry.path());
    }
    if (error) {
      std::fprintf(stderr, "cannot read %s: %s\n", argv[i], error.message().c_str());
      return 1;
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
      std::ifstream file(path, std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                       std::istreambuf_iterator<char>()};
      // In a block of exactly its size, as libFuzzer passes it, so that a read past the end
      // is past the block.
      const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
      std::copy(bytes.begin(), bytes.end(), input.get());
      std::printf("%s\n", path.string().c_str());
      std::fflush(stdout);
      alarm(kSecondsPerInput);
      LLVMFuzzerTestOneInput(input.get(), bytes.size());
      alarm(0);
      ++ran;
    }
  }
  std::printf("%d inputs ran\n", ran);
  return 0;
}
