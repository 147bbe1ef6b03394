// Note names as trackers write them (`C-1` .. `B-3`, sharps as `C#2`) and the Amiga periods
// ProTracker stores for them. Patterns hold the finetune-0 period; the player applies the
// sample's finetune itself, so that is the only table the writer needs.
#pragma once

#include <optional>
#include <string_view>

namespace velquor::modmaker {

// The period for a three-character note name, or nothing if the name is not a note within
// ProTracker's three octaves.
std::optional<int> PeriodForNote(std::string_view name);

}  // namespace velquor::modmaker
