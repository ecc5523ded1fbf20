/*
 * Builds an AdsConfig from JSON laid over the built-in defaults. fromFile and fromJson get a
 * document and pass it to fromDocument, which reads the top-level members and hands units and
 * adapters to their own functions. Reader writes to its target only when the value fits, so a bad
 * value costs a log line and leaves the rest of the configuration intact. Order matters for the
 * units: defaultUnit is read before them because they start as copies of it.
 */
#include "services/ads/AdsConfig.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace services::ads {
namespace {

using nlohmann::json;

// Upper bounds of the numbers: a wait of ten minutes, a paid value of a million currency units
// per impression. Far beyond any real ad, small enough that no sum or conversion overflows.
constexpr double kMaxSeconds = 600;
constexpr double kMaxPaidMicros = 1e12;

// Reads the members of one JSON object into typed values, logging what does not fit.
class Reader {
 public:
  // Holds the object by reference, so the JSON must outlive the Reader.
  Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

  // Both bounds are allowed: a fillRate of 1 is kept, while 1.5 is logged and leaves out
  // unchanged. A missing key is no error and logs nothing.
  void number(const char* key, double& out, double lo, double hi) {
    const json* v = find(key);
    if (!v) return;
    if (!v->is_number() || v->get<double>() < lo || v->get<double>() > hi) {
      bad(key, "a number from " + fmt(lo) + " to " + fmt(hi));
      return;
    }
    out = v->get<double>();
  }
  void integer(const char* key, uint64_t& out) {
    const json* v = find(key);
    if (!v) return;
    // The parser marks non-negative integers as unsigned, so 7 passes while -7 and 7.0 are
    // refused.
    if (!v->is_number_unsigned()) return bad(key, "a whole number of 0 or more");
    out = v->get<uint64_t>();
  }
  void text(const char* key, std::string& out) {
    const json* v = find(key);
    if (!v) return;
    if (!v->is_string()) return bad(key, "a text");
    out = v->get<std::string>();
  }
  void flag(const char* key, bool& out) {
    const json* v = find(key);
    if (!v) return;
    if (!v->is_boolean()) return bad(key, "true or false");
    out = v->get<bool>();
  }
  // [lo, hi] of numbers with 0 <= lo <= hi <= limit.
  template <class T>
  void range(const char* key, T& lo, T& hi, double limit) {
    const json* v = find(key);
    if (!v) return;
    // The size is tested before the elements are indexed, and the pair is taken or refused as a
    // whole: [5, 2] changes neither end.
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        (*v)[0].get<double>() < 0 || (*v)[0].get<double>() > (*v)[1].get<double>() ||
        (*v)[1].get<double>() > limit)
      return bad(key, "a pair [min, max] of numbers with 0 <= min <= max <= " + fmt(limit));
    // For whole-number targets the cast drops the fraction, 1000.9 becoming 1000; values up to the
    // paid limit of 1e12 fit an int64_t.
    lo = static_cast<T>((*v)[0].get<double>());
    hi = static_cast<T>((*v)[1].get<double>());
  }
  // A key given as null is still found, so it is reported as a wrong type instead of counting as
  // missing.
  const json* find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  // Only logs; the default kept is whatever the target held before, which for a listed unit is the
  // value from defaultUnit.
  void bad(const std::string& key, const std::string& wanted) const {
    eng::Log::write("Ads config " + where_ + ": '" + key + "' must be " + wanted + "; keeping the default");
  }
  const std::string& where() const { return where_; }

 private:
  static std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  const json& object_;
  std::string where_;
};

void readUnit(const json& j, UnitConfig& unit, const std::string& where) {
  if (!j.is_object()) {
    eng::Log::write("Ads config " + where + " must be an object; using the default unit");
    return;
  }
  Reader r(j, where);
  r.number("fillRate", unit.fillRate, 0, 1);
  r.range("loadLatencySeconds", unit.minLatencySeconds, unit.maxLatencySeconds, kMaxSeconds);
  r.number("showFailureRate", unit.showFailureRate, 0, 1);
  r.range("paidMicros", unit.minPaidMicros, unit.maxPaidMicros, kMaxPaidMicros);
  r.text("adapter", unit.adapterClassName);
  r.text("rewardType", unit.rewardType);
  r.number("rewardAmount", unit.rewardAmount, 0, 1e9);
}

void readAdapter(const json& j, std::vector<AdapterConfig>& out, const std::string& where) {
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
      j["name"].get<std::string>().empty()) {
    eng::Log::write("Ads config " + where + " needs a non-empty \"name\"; skipping it");
    return;
  }
  AdapterConfig a;
  a.name = j["name"].get<std::string>();
  a.status.state = AdapterState::Ready;
  Reader r(j, where + " ('" + a.name + "')");
  // Preset so that a missing or non-text state counts as ready; an unknown word such as "broken"
  // is logged and also stays Ready.
  std::string state = "ready";
  r.text("state", state);
  if (state == "not ready" || state == "notReady" || state == "NotReady")
    a.status.state = AdapterState::NotReady;
  else if (state != "ready" && state != "Ready")
    r.bad("state", "\"ready\" or \"not ready\"");
  r.text("description", a.status.description);
  // Read as a double because Reader has no int form; the limit of 1e7 fits an int, and 35.9
  // becomes 35.
  double latency = a.status.latencyMillis;
  r.number("latencyMillis", latency, 0, 1e7);
  a.status.latencyMillis = static_cast<int>(latency);
  out.push_back(std::move(a));
}

}  // namespace

// Fills in the adapters only; the other values are the member initializers of AdsConfig and
// UnitConfig.
AdsConfig AdsConfig::defaults() {
  AdsConfig c;
  c.adapters = {
      {"com.gearbolt.ads.SimulatedNetwork", {AdapterState::Ready, "Ready", 35}},
      {"com.gearbolt.ads.mediation.BoltExchangeAdapter", {AdapterState::Ready, "Ready", 120}},
      {"com.gearbolt.ads.mediation.LanternMediaAdapter", {AdapterState::NotReady, "Timeout", 0}},
  };
  return c;
}

// The reference points into this configuration, so it must not be kept beyond the AdsConfig's
// life.
const UnitConfig& AdsConfig::unit(const std::string& adUnitId) const {
  auto it = units.find(adUnitId);
  return it == units.end() ? defaultUnit : it->second;
}

namespace {

AdsConfig fromDocument(const json& root, const std::string& source) {
  AdsConfig c = AdsConfig::defaults();
  if (!root.is_object()) {
    eng::Log::write("Ads config " + source + " is not a JSON object; using the built-in defaults");
    return c;
  }
  Reader r(root, source);
  r.integer("seed", c.seed);
  r.number("initLatencySeconds", c.initLatencySeconds, 0, kMaxSeconds);
  r.text("currencyCode", c.currencyCode);
  // Starts as the default's own name, so a missing or non-text precision parses back to the same
  // value without a second message.
  std::string precision = precisionName(c.precision);
  r.text("precision", precision);
  if (!precisionFromName(precision, c.precision))
    r.bad("precision", "Unknown, Estimated, PublisherProvided or Precise");
  r.number("closeDelaySeconds", c.closeDelaySeconds, 0, kMaxSeconds);
  r.number("rewardSeconds", c.rewardSeconds, 0, kMaxSeconds);
  r.flag("closedBeforeFocus", c.closedBeforeFocus);

  if (const json* adapters = r.find("adapters")) {
    if (!adapters->is_array()) {
      r.bad("adapters", "a list");
    } else {
      // Cleared only once the value is known to be an array: a given list replaces the built-in
      // adapters, and an empty one leaves none.
      c.adapters.clear();
      for (size_t i = 0; i < adapters->size(); ++i)
        readAdapter((*adapters)[i], c.adapters, source + " adapters[" + std::to_string(i) + "]");
    }
  }
  if (const json* d = r.find("defaultUnit")) readUnit(*d, c.defaultUnit, source + " defaultUnit");
  if (const json* units = r.find("units")) {
    if (!units->is_object()) {
      r.bad("units", "an object of ad unit id -> unit");
    } else {
      for (const auto& [id, unit] : units->items()) {
        UnitConfig u = c.defaultUnit;
        std::string where = source;
        where.append(" unit '").append(id).append("'");
        readUnit(unit, u, where);
        c.units[id] = u;
      }
    }
  }
  if (const json* faults = r.find("faults")) {
    if (!faults->is_object()) {
      r.bad("faults", "an object");
    } else {
      Reader f(*faults, source + " faults");
      f.flag("duplicate", c.faults.duplicate);
      f.flag("outOfOrder", c.faults.outOfOrder);
      f.number("delaySeconds", c.faults.delaySeconds, 0, kMaxSeconds);
      f.number("holdSeconds", c.faults.holdSeconds, 0, kMaxSeconds);
    }
  }
  return c;
}

}  // namespace

AdsConfig AdsConfig::fromJson(const std::string& text, const std::string& source) {
  json root;
  eng::parseJson(text, root);
  return fromDocument(root, source);
}

AdsConfig AdsConfig::fromFile(const std::filesystem::path& file) {
  json root;
  std::string why;
  // Only Unreadable returns here; after other results a root still null fails fromDocument's
  // object check and gives the defaults too.
  if (eng::readJsonFile(file, root, why) == eng::JsonFileResult::Unreadable) {
    eng::Log::write("Ads config '" + file.string() + "' couldn't be read (" + why +
                    "); using the built-in defaults");
    return defaults();
  }
  return fromDocument(root, "'" + file.string() + "'");
}

}  // namespace services::ads
