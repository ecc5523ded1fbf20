/*
 * Checks an event against the name, count and value rules, converts its parameters and submits it
 * to the current AnalyticsSystem. The logEvent() overloads all end in the vector one, which
 * validates before it builds anything, so a bad event throws AnalyticsError and no part of it is
 * submitted. Each value is carried in two forms, JSON and plain text. With no system, a valid
 * event is logged as dropped, while an invalid one still throws.
 */
#include "services/analytics/AnalyticsClient.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "services/analytics/AnalyticsEvent.h"
#include "services/analytics/AnalyticsSystem.h"

namespace services::analytics {
namespace {

using Reason = AnalyticsError::Reason;

constexpr std::string_view kReservedPrefixes[] = {"firebase_", "google_", "ga_"};

// Plain ASCII ranges, independent of the locale, so the bytes of a multi-byte UTF-8 character
// count as neither letter nor digit.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A name as a message shows it: quoted, at most 60 characters, unprintable bytes as \xNN.
std::string shown(std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr std::size_t kMaxShown = 60;
  std::string out = "\"";
  // The limit counts bytes of the name, not of the output, where an escaped byte takes four
  // characters.
  for (std::size_t i = 0; i < name.size() && i < kMaxShown; ++i) {
    // Unsigned, so a byte from 0x80 up cannot become a negative index: 0xE9 is written as \xe9,
    // from kHex[14] and kHex[9].
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += name.size() > kMaxShown ? "...\"" : "\"";
  return out;
}

// Checks one name (of the event when `parameter` is false); `where` starts the message.
void checkName(const std::string& name, bool parameter, const std::string& where) {
  const std::string what = where + (parameter ? "parameter name " : "event name ") + shown(name);
  // Throws, so the checks below run in order and the first broken rule is the one reported. The
  // error carries the parameter's name, or an empty string when the event name is at fault.
  auto fail = [&](Reason reason, const std::string& text) {
    throw AnalyticsError(reason, parameter ? name : std::string(), "analytics: " + what + " " + text);
  };
  // Comes first because name[0] is read further down.
  if (name.empty()) fail(Reason::EmptyName, "is empty");
  if (name.size() > AnalyticsClient::kMaxNameLength)
    fail(Reason::NameTooLong, "is " + std::to_string(name.size()) + " characters long (at most " +
                                  std::to_string(AnalyticsClient::kMaxNameLength) + ")");
  if (!isLetter(name[0])) fail(Reason::NameStart, "does not start with a letter");
  for (char c : name)
    if (!isLetter(c) && !isDigit(c) && c != '_')
      fail(Reason::NameCharacters, "may hold only letters, digits and underscores");
  // The match is case-sensitive and includes the underscore: "ga_x" is refused, while "Ga_x" and
  // "gamma" pass.
  for (std::string_view prefix : kReservedPrefixes)
    if (name.starts_with(prefix))
      fail(Reason::ReservedPrefix, "starts with the reserved prefix \"" + std::string(prefix) + "\"");
}

void checkValue(const std::string& eventName, const Parameter& p) {
  const std::string where =
      "analytics: event " + shown(eventName) + ": the value of parameter " + shown(p.name);
  if (const auto* text = std::get_if<std::string>(&p.value)) {
    // Text is measured with characterCount(), not with size() as names are.
    const std::size_t length = characterCount(*text);
    if (length > AnalyticsClient::kMaxTextLength)
      throw AnalyticsError(Reason::ValueTooLong, p.name,
                           where + " is " + std::to_string(length) + " characters long (at most " +
                               std::to_string(AnalyticsClient::kMaxTextLength) + ")");
  } else if (!std::isfinite(std::get<double>(p.value))) {
    throw AnalyticsError(Reason::ValueNotFinite, p.name, where + " is not a finite number");
  }
}

}  // namespace

void AnalyticsClient::validate(const std::string& name, const std::vector<Parameter>& parameters) {
  checkName(name, false, "");
  // Counts the entries as passed in, so a repeated name counts each time even though logEvent()
  // merges repeats afterwards.
  if (parameters.size() > kMaxParameters)
    throw AnalyticsError(Reason::TooManyParameters, "",
                         "analytics: event " + shown(name) + " has " + std::to_string(parameters.size()) +
                             " parameters (at most " + std::to_string(kMaxParameters) + ")");
  for (const Parameter& p : parameters) {
    checkName(p.name, true, "event " + shown(name) + ": ");
    checkValue(name, p);
  }
}

void AnalyticsClient::logEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  validate(name, parameters);

  Event event{EventKind::Service, name, {}};
  for (const Parameter& p : parameters) {
    EventParameter out{p.name, {}, {}};
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      out.json = jsonString(*text);
      out.text = *text;
    } else {
      out.json = jsonNumber(std::get<double>(p.value));
      out.text = numberText(std::get<double>(p.value));
    }
    // A repeated name overwrites the earlier value in its place: a=1, b=2, a=3 is submitted as
    // a=3, b=2.
    auto same = [&](const EventParameter& e) { return e.name == p.name; };
    if (auto it = std::find_if(event.parameters.begin(), event.parameters.end(), same);
        it != event.parameters.end())
      *it = std::move(out);
    else
      event.parameters.push_back(std::move(out));
  }

  if (AnalyticsSystem* system = current()) {
    system->submit(event);
  } else {
    eng::Log::write("analytics: no analytics system in this runtime; event " + shown(name) + " is dropped");
  }
}

void AnalyticsClient::logEvent(const std::string& name) { logEvent(name, {}); }

void AnalyticsClient::logEvent(const std::string& name, const std::string& parameterName,
                               const std::string& value) {
  logEvent(name, {Parameter(parameterName, value)});
}

void AnalyticsClient::logEvent(const std::string& name, const std::string& parameterName, double value) {
  logEvent(name, {Parameter(parameterName, value)});
}

}  // namespace services::analytics
