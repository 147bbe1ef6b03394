// The music player: at the start frame it writes the carried music library and the module into
// a temporary directory, binds the library, opens its output, loads the module file and starts
// it looping; when the main window goes it frees the music, releases the library and deletes
// both files. Music that never started leaves no files either: the player deletes them as it
// goes. It reports success as a boolean; only failures to write the files are errors.
#pragma once

#include <cstdint>
#include <string>

#include "base/status.h"
#include "intro/music_binding.h"
#include "system/services.h"

namespace velquor {

// The output's rate: CD quality, samples a second.
inline constexpr uint32_t kOutputRate = 44100;
// Volume ramping, looped playback, and every note stopped when the position jumps.
inline constexpr uint32_t kModuleFlags =
    BASSMOD_MUSIC_RAMP | BASSMOD_MUSIC_LOOP | BASSMOD_MUSIC_POSRESET;

// A read-only byte sequence as the payloads are passed: the first byte and the highest index.
struct ByteSequence {
  const uint8_t* first = nullptr;
  int32_t highest_index = -1;
};

class TBassMOD {
 public:
  // `library` is the library image this player writes and binds, through `services`.
  explicit TBassMOD(ByteSequence library, system::Services& services = system::OperatingSystem());
  ~TBassMOD();
  TBassMOD(const TBassMOD&) = delete;
  TBassMOD& operator=(const TBassMOD&) = delete;

  // Writes both files, binds the library and starts the module; *playing tells whether it
  // plays. A file that cannot be written is an error, with nothing bound.
  Status PlayModule(ByteSequence module, bool* playing);
  // Frees the music and the output, releases the library and deletes the files; does nothing
  // unless a module is playing, so a second call is harmless.
  void StopModule();

  bool Playing() const { return playing_; }
  const std::string& TempDir() const { return temp_dir_; }
  const std::string& LibraryFileName() const { return library_file_name_; }
  const std::string& ModuleFileName() const { return module_file_name_; }
  const BassModBinding& Binding() const { return binding_; }

 private:
  // The system's temporary directory where the files go; on POSIX systems a private directory
  // made inside it the first time files are written, so no other user can swap them.
  std::string GetTempDir();
  // Makes the private directory if the system wants one. *ready is false, with no error, when
  // the system names no temporary directory; an error when the private one cannot be made.
  Status PrepareTempDir(bool* ready);
  static Status CannotCreate(const std::string& file_name);
  // Frees the music and the output, releases the library and deletes the files, as far as each
  // was done.
  void Release();
  void DeleteTempFiles();
  void RemovePrivateDirectory();
  Status WriteBytesToFile(const std::string& file_name, ByteSequence bytes);

  system::Services& services_;
  ByteSequence library_;
  std::string library_file_name_;
  // Before the two names made from it, which the constructor sets through GetTempDir.
  std::string private_directory_;
  std::string temp_dir_;
  std::string module_file_name_;
  bool playing_ = false;
  // Once the player has begun to write its files.
  bool wrote_files_ = false;
  BassModBinding binding_;
};

}  // namespace velquor
