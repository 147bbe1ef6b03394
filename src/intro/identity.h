// Who released the intro: the group's web address in the application's title (taskbar button,
// error box caption) and in the main window's caption.
#pragma once

namespace velquor {

inline constexpr const char* kApplicationTitle = "Velquor - www.velquor.example.org";
inline constexpr const char* kMainWindowCaption = "velquor - www.velquor.example.org";

}  // namespace velquor
