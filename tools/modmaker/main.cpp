// velquor_modmaker: builds the intro's module from its score.
//   velquor_modmaker <score file> <module file>
// Reads the score, synthesises every sample and writes the module. The same score always gives
// the same bytes. On a mistake in the score it prints "file:line: message" and writes nothing.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "module_writer.h"
#include "sample_synth.h"
#include "score_parser.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "velquor_modmaker: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velquor::modmaker;
  if (argc != 3) return Fail("usage: velquor_modmaker <score file> <module file>");
  const std::string score_path = argv[1];
  const std::string module_path = argv[2];

  std::ifstream score_file(score_path, std::ios::binary);
  if (!score_file) return Fail("cannot read " + score_path);
  std::ostringstream text;
  text << score_file.rdbuf();

  Score score;
  try {
    score = ParseScore(text.str(), score_path);
  } catch (const ScoreError& error) {
    return Fail(error.what());
  }

  std::vector<std::vector<int8_t>> pcm;
  for (const SampleRecipe& recipe : score.samples) pcm.push_back(SynthesiseSample(recipe));
  const std::vector<uint8_t> module = WriteModule(score, pcm);

  std::ofstream module_file(module_path, std::ios::binary | std::ios::trunc);
  module_file.write(reinterpret_cast<const char*>(module.data()),
                    static_cast<std::streamsize>(module.size()));
  module_file.close();
  if (!module_file) return Fail("cannot write " + module_path);
  return 0;
}
