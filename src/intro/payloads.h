// The bytes the intro carries inside itself, generated at build time from the files the build
// was pointed at: the music library built for this target, the module, and the stored pictures.
#pragma once

#include "intro/music_player.h"

extern const unsigned char velquor_library_payload[];
extern const int velquor_library_payload_highest_index;
extern const unsigned char velquor_module_payload[];
extern const int velquor_module_payload_highest_index;
extern const unsigned char velquor_logo_picture[];
extern const int velquor_logo_picture_highest_index;
extern const unsigned char velquor_badge_picture[];
extern const int velquor_badge_picture_highest_index;
extern const unsigned char velquor_font_picture[];
extern const int velquor_font_picture_highest_index;

namespace velquor {

inline ByteSequence LibraryPayload() {
  return {velquor_library_payload, velquor_library_payload_highest_index};
}
inline ByteSequence ModulePayload() {
  return {velquor_module_payload, velquor_module_payload_highest_index};
}
inline ByteSequence LogoPicture() {
  return {velquor_logo_picture, velquor_logo_picture_highest_index};
}
inline ByteSequence BadgePicture() {
  return {velquor_badge_picture, velquor_badge_picture_highest_index};
}
inline ByteSequence FontPicture() {
  return {velquor_font_picture, velquor_font_picture_highest_index};
}

}  // namespace velquor
