/*
 * Looks package ids up in a list and picks the next promoted entry missing from it.
 */
#include "game/ads/InstalledPackages.h"

#include <algorithm>

namespace gb {

bool InstalledPackages::isInstalled(const std::string& id) {
  if (id.empty()) return false;
  const std::vector<std::string>& list = packages;
  return std::find(list.begin(), list.end(), id) != list.end();
}

bool InstalledPackages::nextNotInstalled(int& index, int count,
                                         const std::function<std::string(int)>& packageOf) {
  if (count <= 0) return false;
  // With count 3, index 1 becomes 2, while 2, -1 or 7 becomes 0.
  index = index >= count - 1 || index < 0 ? 0 : index + 1;
  // An entry with an empty id is accepted here, but skipped by the search below.
  if (!isInstalled(packageOf(index))) return true;
  for (int i = 0; i < count; ++i) {
    const std::string id = packageOf(i);
    if (!id.empty() && !isInstalled(id)) {
      index = i;
      return true;
    }
  }
  return false;
}

}  // namespace gb
