#pragma once
// The app-analytics service client: an event is a name plus typed parameters (text or
// floating-point), or a bare name.
//
// logEvent checks the event against the rules of the service and throws AnalyticsError, before
// anything is kept, when it breaks one:
//  - event and parameter names: 1 to 40 characters, starting with a letter, made only of ASCII
//    letters, digits and underscores, and not starting with a reserved prefix ("firebase_",
//    "google_", "ga_");
//  - at most 25 parameters;
//  - text values at most 100 characters (UTF-8 code points); numbers finite.
// An event that passes is accepted: it is logged, queued for delivery and recorded (see
// AnalyticsSystem.h), and logEvent returns once it is committed. A parameter name given twice
// keeps its last value, at the place of its first. Without an installed AnalyticsSystem an
// accepted event is dropped with a log line. Any thread.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace services::analytics {

class AnalyticsError : public std::runtime_error {
 public:
  enum class Reason {
    EmptyName,
    NameTooLong,
    NameStart,       // does not start with a letter
    NameCharacters,  // holds something other than letters, digits and underscores
    ReservedPrefix,
    TooManyParameters,
    ValueTooLong,
    ValueNotFinite,
  };
  AnalyticsError(Reason reason, std::string parameter, const std::string& message)
      : std::runtime_error(message), reason_(reason), parameter_(std::move(parameter)) {}
  Reason reason() const { return reason_; }
  // The parameter at fault; empty when the event itself is (its name, its parameter count).
  const std::string& parameter() const { return parameter_; }

 private:
  Reason reason_;
  std::string parameter_;
};

struct Parameter {
  Parameter(std::string name, std::string value) : name(std::move(name)), value(std::move(value)) {}
  Parameter(std::string name, const char* value)
      : name(std::move(name)), value(std::string(value ? value : "")) {}
  // Any number (but bool) is a floating-point parameter.
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  Parameter(std::string name, T value) : name(std::move(name)), value(static_cast<double>(value)) {}

  std::string name;
  std::variant<std::string, double> value;
};

class AnalyticsClient {
 public:
  static constexpr std::size_t kMaxNameLength = 40;
  static constexpr std::size_t kMaxParameters = 25;
  static constexpr std::size_t kMaxTextLength = 100;

  static void logEvent(const std::string& name);
  static void logEvent(const std::string& name, const std::vector<Parameter>& parameters);
  static void logEvent(const std::string& name, const std::string& parameterName, const std::string& value);
  static void logEvent(const std::string& name, const std::string& parameterName, double value);

  // The checks of logEvent alone: throws what it would throw, keeps nothing.
  static void validate(const std::string& name, const std::vector<Parameter>& parameters);
};

}  // namespace services::analytics
