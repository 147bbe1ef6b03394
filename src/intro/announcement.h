// The announcement is the built-in scroll text: what the group has to say in its release, in
// twelve lines that the scroller shows joined into one long text. Every character is one the
// font sheet has a glyph for (lower-case letters, digits, space and + ( ) * / : , ! ? . -; the
// '*' shows as a heart), so nothing of it scrolls past as a gap.
#pragma once

#include <array>
#include <string_view>

namespace velquor {

// The twelve lines of the built-in scroll text, in order.
const std::array<std::string_view, 12>& AnnouncementLines();

// The lines joined without separators (979 characters).
std::string_view AnnouncementText();

}  // namespace velquor
