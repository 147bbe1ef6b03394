// Watches one directory with inotify and tells, in order, what was created in it and deleted
// from it: the order of deletions cannot be seen afterwards, only while they happen.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace velquor::testing {

class DirectoryWatch {
 public:
  explicit DirectoryWatch(const std::string& directory)
      : descriptor_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(descriptor_, directory.c_str(), IN_CREATE | IN_DELETE);
  }
  ~DirectoryWatch() { close(descriptor_); }
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  bool Watching() const { return descriptor_ >= 0; }

  // "create NAME" and "delete NAME" for what happened since the last call.
  std::vector<std::string> Events() {
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = read(descriptor_, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = event->len > 0 ? event->name : "";
        if (event->mask & IN_CREATE) events.push_back("create " + name);
        if (event->mask & IN_DELETE) events.push_back("delete " + name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return events;
  }

 private:
  int descriptor_;
};

}  // namespace velquor::testing
