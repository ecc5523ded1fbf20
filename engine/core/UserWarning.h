#pragma once
// Warnings the person running the program must see without a trace: the run fell back to a mode
// that loses the player's data (nothing can be stored) or ignores what was asked for (services
// that cannot be reached). Each topic warns once per process: the first fault of a cause says it,
// further ones of the same cause (the queue, the log, the cache in the same unusable directory)
// say nothing new.
#include <string_view>

namespace eng {

// Topics shared by the places that can meet the same cause.
inline constexpr std::string_view kDataDirWarning = "data-dir";   // the data directory is unusable
inline constexpr std::string_view kServicesWarning = "services";  // the services cannot be reached

// Writes text as one warning line of the log (Log::warn: the console shows it without a trace),
// unless the topic has warned already in this process. Any thread.
void warnUser(std::string_view topic, std::string_view text);

// Forgets which topics have warned. For tests.
void resetUserWarnings();

}  // namespace eng
