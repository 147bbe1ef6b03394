#include "intro/music_player.h"

#include <cstdio>
#include <initializer_list>

namespace velquor {
namespace {

// The system call fills a buffer of this size; a longer path fails the play.
constexpr size_t kTempPathLimit = 1024;

// The intro goes on without music whatever the reason, as it always has; this one line on
// standard error is all that tells a user why it is silent. Written piece by piece, without a
// formatted print or a joined string: the Windows program's size budget is tight.
void SayWhyNoMusic(std::initializer_list<const char*> pieces) {
  std::fputs("velquor: no music: ", stderr);
  for (const char* piece : pieces) std::fputs(piece, stderr);
  std::fputc('\n', stderr);
}

}  // namespace

TBassMOD::TBassMOD(ByteSequence library, system::Services& services)
    : services_(services),
      library_(library),
      library_file_name_("BassMod.dll"),
      temp_dir_(GetTempDir()),
      module_file_name_(GetTempDir() + "Module.mod"),
      binding_(services) {}

// Whatever became of the music, nothing the player wrote outlives it: a library bound without
// music playing is let go so that its file can go (Windows deletes no loaded library).
TBassMOD::~TBassMOD() {
  Release();
}

std::string TBassMOD::GetTempDir() {
  if (!private_directory_.empty()) return private_directory_;
  return services_.TemporaryPath(kTempPathLimit);
}

Status TBassMOD::PrepareTempDir(bool* ready) {
  *ready = false;
  if (services_.UsesPrivateTemporaryDirectory() && private_directory_.empty()) {
    const std::string parent = services_.TemporaryPath(kTempPathLimit);
    if (parent.empty()) return Status();
    std::string directory = services_.MakePrivateDirectory(parent);
    // A temporary directory that takes no directory takes no file either: the user hears of it
    // as of the library file that cannot be created there, as without a private directory.
    if (directory.empty()) return CannotCreate(parent + library_file_name_);
    private_directory_ = directory + services_.PathSeparator();
    temp_dir_ = GetTempDir();
    module_file_name_ = GetTempDir() + "Module.mod";
  }
  *ready = !temp_dir_.empty();
  return Status();
}

Status TBassMOD::CannotCreate(const std::string& file_name) {
  return Status::Errorf("Datei %s kann nicht erstellt werden", file_name.c_str());
}

Status TBassMOD::WriteBytesToFile(const std::string& file_name, ByteSequence bytes) {
  const size_t size = bytes.highest_index < 0 ? 0 : static_cast<size_t>(bytes.highest_index) + 1;
  switch (services_.WriteWholeFile(file_name, bytes.first, size)) {
    case system::WriteResult::kCannotCreate:
      return CannotCreate(file_name);
    case system::WriteResult::kShortWrite:
      return Status::Error("Stream-Write-Fehler");
    case system::WriteResult::kOk:
      break;
  }
  return Status();
}

Status TBassMOD::PlayModule(ByteSequence module, bool* playing) {
  playing_ = false;
  *playing = false;
  // Without a temporary directory there is nowhere to put the files: no music, cleanly.
  bool ready = false;
  VELQUOR_TRY(PrepareTempDir(&ready));
  if (!ready) {
    static_assert(kTempPathLimit == 1024, "the line names the limit");
    SayWhyNoMusic({"no temporary directory of at most 1024 bytes"});
    return Status();
  }
  // From here files of ours may be in the temporary directory, whole or cut short.
  wrote_files_ = true;
  VELQUOR_TRY(WriteBytesToFile(temp_dir_ + library_file_name_, library_));
  VELQUOR_TRY(WriteBytesToFile(module_file_name_, module));
  if (!binding_.BindBassMod(temp_dir_, library_file_name_)) {
    SayWhyNoMusic({"cannot load ", temp_dir_.c_str(), library_file_name_.c_str(), ": ",
                   binding_.Failure().c_str()});
    binding_.UnbindBassMod();
    return Status();
  }
  const BassModEntries& library = binding_.Entries();
  if (library.BASSMOD_GetVersion() == BASSMOD_VERSION) {
    if (library.BASSMOD_Init(BASSMOD_DEVICE_DEFAULT, kOutputRate, 0) == 0) {
      SayWhyNoMusic({"no sound device"});
      library.BASSMOD_Free();
    }
  } else {
    library.BASSMOD_Free();
  }
  if (library.BASSMOD_MusicLoad(0, module_file_name_.c_str(), 0, 0, kModuleFlags) != 0) {
    library.BASSMOD_MusicPlay();
    playing_ = true;
  }
  *playing = playing_;
  return Status();
}

void TBassMOD::StopModule() {
  if (playing_) Release();
}

void TBassMOD::Release() {
  if (binding_.Bound()) {
    const BassModEntries& library = binding_.Entries();
    library.BASSMOD_MusicFree();
    library.BASSMOD_Free();
    binding_.UnbindBassMod();
  }
  if (wrote_files_) DeleteTempFiles();
  wrote_files_ = false;
  playing_ = false;
  RemovePrivateDirectory();
}

void TBassMOD::DeleteTempFiles() {
  if (services_.RegularFileExists(module_file_name_)) services_.DeleteFileAt(module_file_name_);
  const std::string library_path = temp_dir_ + library_file_name_;
  if (services_.RegularFileExists(library_path)) services_.DeleteFileAt(library_path);
}

void TBassMOD::RemovePrivateDirectory() {
  if (private_directory_.empty()) return;
  services_.RemoveDirectoryTree(private_directory_);
  private_directory_.clear();
  temp_dir_ = GetTempDir();
  module_file_name_ = GetTempDir() + "Module.mod";
}

}  // namespace velquor
