// The operating-system services the intro uses besides its display and its clock: files, the
// temporary directory and loading a library at run time, behind one interface. The intro's units
// are handed a Services and never call the system themselves, so a test can hand them the
// in-memory twin (memory_services.h) and make a disk refuse a file, cut a write short, take a
// file away between a check and a read, or fail a read, on any machine and without root.
// OperatingSystem() is the real thing: one class per system, in posix/ and windows/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquor::system {

enum class ReadResult { kOk, kNotRegularFile, kFailed };
enum class WriteResult { kOk, kCannotCreate, kShortWrite };

class Services {
 public:
  // The separator the system puts between a directory and a file name.
  virtual char PathSeparator() = 0;

  // The user's temporary directory as the system reports it, with its trailing separator.
  // Empty when the system cannot tell, or when the path does not fit `limit` bytes.
  virtual std::string TemporaryPath(size_t limit) = 0;
  // Whether the intro's temporary files go into a private directory of their own inside the
  // temporary directory (where every user shares it) or straight into it (where it is the
  // user's own).
  virtual bool UsesPrivateTemporaryDirectory() = 0;
  // Makes a new directory that only this user can enter, inside `parent`; empty on failure.
  virtual std::string MakePrivateDirectory(const std::string& parent) = 0;
  // Removes a directory and everything in it; failures are ignored.
  virtual void RemoveDirectoryTree(const std::string& path) = 0;

  // True only for a regular file: a directory, pipe or device of that name does not count.
  virtual bool RegularFileExists(const std::string& path) = 0;
  virtual void DeleteFileAt(const std::string& path) = 0;
  // Reads at most `limit` bytes from the start of a regular file without ever blocking on a
  // pipe or device. On kFailed, *reason holds the system's words for what went wrong.
  virtual ReadResult ReadFilePrefix(const std::string& path, size_t limit, std::string* contents,
                                    std::string* reason) = 0;
  // Creates or empties the file and writes the bytes in one go, opened without sharing.
  virtual WriteResult WriteWholeFile(const std::string& path, const uint8_t* bytes,
                                     size_t size) = 0;

  // A library loaded from a file, and its entries by export name; null when either is missing.
  // A library that does not load leaves the system's words for why in *reason, unless null.
  virtual void* OpenLibrary(const std::string& path, std::string* reason) = 0;
  virtual void* LibraryEntry(void* library, const char* name) = 0;
  virtual void CloseLibrary(void* library) = 0;

 protected:
  // Never owned through this interface: the real one lives as long as the process, a twin
  // where its test put it.
  ~Services() = default;
};

// The services of the system the program runs on; one for the whole process.
Services& OperatingSystem();

}  // namespace velquor::system
