#pragma once
// Warnings the person running the program must see without a trace: the run fell back to a mode
// that loses the player's data (nothing can be stored) or ignores what was asked for (services
// that cannot be reached). Each topic warns once per process: the first fault of a cause says it,
// further ones of the same cause say nothing new. The text also goes to the log as its own line.
#include <iosfwd>
#include <string_view>

namespace eng {

// Topics shared by the places that can meet the same cause.
inline constexpr std::string_view kDataDirWarning = "data-dir";  // the data directory is unusable
inline constexpr std::string_view kServicesWarning = "services";  // the services cannot be reached

// Writes "<program>: warning: <text>" on one line of stderr (or the stream set below), unless
// the topic has warned already in this process. Any thread.
void warnUser(std::string_view topic, std::string_view text);

// Where warnings go; nullptr: stderr. For tests.
void setUserWarningStream(std::ostream* stream);
// Forgets which topics have warned. For tests.
void resetUserWarnings();

}  // namespace eng
