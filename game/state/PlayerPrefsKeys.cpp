/*
 * Builds the numbered and named preference keys by appending to a fixed prefix; numbers are not
 * range-checked, so -1 would give "Character-1".
 */
#include "game/state/PlayerPrefsKeys.h"

namespace gb::keys {

namespace {
std::string withNumber(std::string_view prefix, int number) {
  std::string key(prefix);
  key += std::to_string(number);
  return key;
}
}  // namespace

std::string characterKey(int vehicleIndex) { return withNumber(kCharacterPrefix, vehicleIndex); }

std::string clearLevelsModeKey(int episode) { return withNumber(kClearLevelsMode0Prefix, episode); }

std::string troasKey(std::string_view adKindName) {
  std::string key(kTROASPrefix);
  key += adKindName;
  return key;
}

}  // namespace gb::keys
