/*
 * Turns event values into their JSON and plain-text forms and compares recorded events with wanted
 * ones. The JSON string writer and the character counter walk text through one UTF-8 decoder, so
 * they agree on where a character ends. The decoder answers 0 for malformed input, and its callers
 * then step over a single byte, which keeps their loops moving.
 */
#include "services/analytics/AnalyticsEvent.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace services::analytics {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`, 0 when it is not one.
std::size_t utf8Sequence(std::string_view s) {
  // Reads s[0] unchecked, so `s` must not be empty; the loops below call it with at least one byte
  // left.
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  uint32_t cp = 0;
  // C0 and C1 are left out because they could lead only overlong forms, and F5 upwards because
  // they would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, cp = lead & 0x07;
  else
    return 0;
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // E0 80 80 decodes to 0 in three bytes and is overlong; ED A0 80 gives the surrogate U+D800; F4
  // 90 80 80 gives 0x110000, beyond the last code point.
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  if (overlong || surrogate || cp > 0x10FFFF) return 0;
  return length;
}

// A template so that a float is formatted as a float: 0.1f gives "0.1", where widening it to
// double first would give "0.10000000149011612".
template <class T>
std::string shortest(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace

const char* eventKindName(EventKind kind) { return kind == EventKind::Engine ? "engine" : "service"; }

bool RecordedEvent::matches(std::string_view eventName,
                            const std::vector<std::pair<std::string, std::string>>& required) const {
  if (name != eventName) return false;
  // An empty `required` matches on the name alone, and the order of parameters does not matter.
  for (const auto& want : required) {
    bool found = false;
    for (const auto& have : parameters) found = found || have == want;
    if (!found) return false;
  }
  return true;
}

std::string RecordedEvent::describe() const {
  std::string text = name;
  for (const auto& [key, value] : parameters) {
    text += ' ';
    text += key;
    text += '=';
    text += value;
  }
  return text + " (" + eventKindName(kind) + ")";
}

std::string jsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t length = utf8Sequence(text.substr(i));
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD for each byte that is not valid UTF-8
        ++i;
      } else {
        out.append(text, i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string numberText(double value) { return shortest(value); }
std::string numberText(float value) { return shortest(value); }
// JSON has no literal for NaN or infinity, hence null.
std::string jsonNumber(double value) { return std::isfinite(value) ? shortest(value) : "null"; }
std::string jsonNumber(float value) { return std::isfinite(value) ? shortest(value) : "null"; }

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    std::size_t length = utf8Sequence(text.substr(i));
    i += length ? length : 1;
  }
  return count;
}

}  // namespace services::analytics
