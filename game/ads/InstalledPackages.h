#pragma once
// InstalledPackages: the device's list of installed app packages, as the promotion widgets ask
// it whether a promoted game is already on the device. The desktop build has no package manager,
// so the list starts empty in every run; a test or a driver fills it. Main thread.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RunStatic.h"

namespace gb {

struct InstalledPackages {
  // Package names of the installed apps.
  static inline eng::RunStatic<std::vector<std::string>> packages;

  // A package whose name equals id is installed (an empty id never is).
  static bool isInstalled(const std::string& id);

  // The promotion widgets' pick over count entries whose package ids packageOf gives: advances
  // index cyclically (to 0 after the last entry); when the entry there is an installed game, moves
  // index to the first entry from 0 whose package id is set and not installed. False (index left
  // as advanced) when there are no entries or that search finds none.
  static bool nextNotInstalled(int& index, int count, const std::function<std::string(int)>& packageOf);
};

}  // namespace gb
