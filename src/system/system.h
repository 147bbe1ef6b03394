// The operating system's own services, one implementation per system (posix/, windows/), as
// free functions. Everything else, the backends included, reaches them only through
// OperatingSystem() in services.h, which says what each does; only the tests of the real files
// call them here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "system/services.h"

namespace velquor::system {

// The separator the system puts between a directory and a file name.
char PathSeparator();

// The user's temporary directory as the system reports it (Windows: with its trailing
// backslash). Empty when the system cannot tell, or when the path does not fit `limit` bytes.
std::string TemporaryPath(size_t limit);

// Whether the intro's temporary files go into a private directory of their own inside the
// temporary directory (POSIX, where /tmp is shared by every user) or straight into it (Windows,
// where the temporary directory is the user's own).
bool UsesPrivateTemporaryDirectory();

// Makes a new directory that only this user can enter, inside `parent`; empty on failure.
std::string MakePrivateDirectory(const std::string& parent);
// Removes a directory and everything in it; failures are ignored.
void RemoveDirectoryTree(const std::string& path);

// True only for a regular file: a directory, pipe or device of that name does not count.
bool RegularFileExists(const std::string& path);
void DeleteFileAt(const std::string& path);

// Reads at most `limit` bytes from the start of a regular file without ever blocking on a
// pipe or device, whoever else has it open. A file that is not there is kNotRegularFile, like
// a pipe. On kFailed, *reason holds the system's words for what went wrong.
ReadResult ReadFilePrefix(const std::string& path, size_t limit, std::string* contents,
                          std::string* reason);

// Creates or empties the file and writes the bytes in one go, opened without sharing.
WriteResult WriteWholeFile(const std::string& path, const uint8_t* bytes, size_t size);

// Run-time library loading. On Windows, OpenLibrary suppresses the system's own error boxes
// for the duration of the load and restores the previous error mode afterwards. On failure it
// returns null and, when `reason` is given, puts the system's words for why there.
void* OpenLibrary(const std::string& path, std::string* reason = nullptr);
void* LibraryEntry(void* library, const char* name);
void CloseLibrary(void* library);

}  // namespace velquor::system
