// Checks a picture or module that a group swaps in with the very reader and loader the intro
// uses, so that every file the build accepts shows and plays:
//   velquor_asset_check logo|badge|font|module FILE [NAME]
// Reads FILE; NAME (FILE by default) is how messages call it. A file that would not do gets one
// line, "velquor: NAME: what is wrong", and exit status 1.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/whole_file.h"
#include "dx/dib.h"
#include "module.h"

namespace {

// What the intro needs of each picture: its exact size and depth.
struct PictureKind {
  const char* kind;
  int width;
  int height;
  int bits_per_pixel;
};
constexpr PictureKind kPictureKinds[] = {
    {"logo", 298, 65, 4},
    {"badge", 50, 9, 8},
    {"font", 256, 18, 8},
};

std::string CheckPicture(const PictureKind& kind, const std::vector<uint8_t>& bytes) {
  velquor::dx::Picture picture;
  const velquor::Status status = velquor::dx::ReadDib(bytes.data(), bytes.size(), &picture);
  if (!status.ok()) return status.message();
  char problem[160] = "";
  if (picture.width != kind.width || picture.height != kind.height) {
    std::snprintf(problem, sizeof problem, "picture is %dx%d; the %s must be %dx%d", picture.width,
                  picture.height, kind.kind, kind.width, kind.height);
  } else if (picture.bits_per_pixel != kind.bits_per_pixel) {
    std::snprintf(problem, sizeof problem,
                  "picture has %d bits per pixel; the %s must have %d with a colour table",
                  picture.bits_per_pixel, kind.kind, kind.bits_per_pixel);
  }
  return problem;
}

std::string CheckModule(const std::vector<uint8_t>& bytes) {
  velquor::music::Module module;
  switch (velquor::music::ParseModule(bytes.data(), bytes.size(), &module)) {
    case velquor::music::LoadError::kNone:
      return "";
    case velquor::music::LoadError::kUnknownFormat:
      return "not a module the music library plays: it needs FastTracker 2's \"Extended Module: \" "
             "at its start, Scream Tracker's SCRM at byte 44, "
             "or the 1084-byte header with a signature at byte 1080 (M.K., M!K!, FLT4, 4CHN, "
             "xCHN, xxCH, xxCN, FLT8, CD81, OKTA, OCTA)";
    case velquor::music::LoadError::kTruncated:
      return "module ends before the patterns its song plays: the music library refuses it";
    case velquor::music::LoadError::kOutOfMemory:
      return "module needs more memory than there is";
  }
  return "module cannot be loaded";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: velquor_asset_check logo|badge|font|module FILE [NAME]\n");
    return 2;
  }
  const std::string kind = argv[1];
  const char* name = argc == 4 ? argv[3] : argv[2];
  std::vector<uint8_t> bytes;
  std::string problem;
  if (!velquor::tools::ReadWholeFile(argv[2], &bytes)) {
    problem = std::string("cannot be read: ") + std::strerror(errno);
  } else if (kind == "module") {
    problem = CheckModule(bytes);
  } else {
    const PictureKind* picture = nullptr;
    for (const PictureKind& candidate : kPictureKinds) {
      if (kind == candidate.kind) picture = &candidate;
    }
    if (picture == nullptr) {
      std::fprintf(stderr, "velquor_asset_check: unknown kind %s\n", kind.c_str());
      return 2;
    }
    problem = CheckPicture(*picture, bytes);
  }
  if (problem.empty()) return 0;
  std::fprintf(stderr, "velquor: %s: %s\n", name, problem.c_str());
  return 1;
}
