/*
 * Forwards the static preference calls to the PreferenceStore of the current runtime and holds no
 * state of its own, so values, failures and lifetime are those of the store.
 */
#include "engine/prefs/Prefs.h"

#include "engine/core/Runtime.h"
#include "engine/prefs/PreferenceStore.h"

namespace eng {
namespace {
// Looked up again on every call, so a change of the current runtime takes effect at the next call.
PreferenceStore& store() { return Runtime::current().prefs(); }
}  // namespace

int Prefs::getInt(std::string_view key, int d) { return store().getInt(key, d); }
float Prefs::getFloat(std::string_view key, float d) { return store().getFloat(key, d); }
std::string Prefs::getString(std::string_view key, std::string_view d) { return store().getString(key, d); }
void Prefs::setInt(std::string_view key, int v) { store().setInt(key, v); }
void Prefs::setFloat(std::string_view key, float v) { store().setFloat(key, v); }
void Prefs::setString(std::string_view key, std::string_view v) { store().setString(key, v); }
bool Prefs::hasKey(std::string_view key) { return store().hasKey(key); }
void Prefs::deleteKey(std::string_view key) { store().deleteKey(key); }
void Prefs::deleteAll() { store().deleteAll(); }
void Prefs::save() { store().flush(); }

}  // namespace eng
