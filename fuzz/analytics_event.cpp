// Analytics events: the bytes are split at NUL into the event name and then parameter name and
// value pairs (a value starting with '#' is a number: the rest as decimal text). The service's
// checks run over them, and the JSON text of every name and text value parses as JSON.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/JsonRead.h"
#include "fuzz/FuzzSupport.h"
#include "services/analytics/AnalyticsClient.h"
#include "services/analytics/AnalyticsEvent.h"

namespace an = services::analytics;

namespace {

void checkJsonText(const std::string& text) {
  nlohmann::json parsed;
  const std::string quoted = an::jsonString(text);
  if (!eng::parseJson(quoted, parsed, {quoted.size(), 1}) || !parsed.is_string())
    fuzz::fail("jsonString gave no JSON string for " + text);
  if (an::characterCount(text) > text.size()) fuzz::fail("more characters than bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      pieces.emplace_back();
    else
      pieces.back() += static_cast<char>(data[i]);
  }
  std::vector<an::Parameter> parameters;
  for (size_t i = 1; i + 1 < pieces.size(); i += 2) {
    const std::string& value = pieces[i + 1];
    if (!value.empty() && value[0] == '#')
      parameters.emplace_back(pieces[i], std::strtod(value.c_str() + 1, nullptr));
    else
      parameters.emplace_back(pieces[i], value);
  }
  try {
    an::AnalyticsClient::validate(pieces[0], parameters);
  } catch (const an::AnalyticsError&) {
  }
  for (const auto& piece : pieces) checkJsonText(piece);
  for (const auto& p : parameters)
    if (const double* number = std::get_if<double>(&p.value))
      (void)an::numberText(*number), (void)an::jsonNumber(*number);
  return 0;
}
