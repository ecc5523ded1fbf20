// Remote-config answers: the first byte picks the status (200, 429 or 500), the rest is the body.
// The client ends the fetch, activates what it took and reads every value.
#include <memory>
#include <string>

#include "engine/platform/Web.h"
#include "fuzz/FuzzSupport.h"
#include "services/remote_config/RemoteConfig.h"

namespace {

class Answer final : public eng::WebRequest {
 public:
  Answer(long status, std::string body) {
    response_.status = status;
    response_.body = std::move(body);
    response_.result =
        status == 200 ? eng::WebResponse::Result::Success : eng::WebResponse::Result::ProtocolError;
  }
  void abort() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietLogs();
  fuzz::runtime();  // the client's clock
  if (size == 0) return 0;
  static constexpr long kStatuses[] = {200, 429, 500};
  const long status = kStatuses[data[0] % 3];
  const std::string body(fuzz::text(data + 1, size - 1));
  namespace rc = services::remote_config;
  rc::RemoteConfig::Settings settings;
  settings.baseUrl = "http://127.0.0.1:9";
  settings.transport = [&](const std::string&, float) { return std::make_shared<Answer>(status, body); };
  rc::RemoteConfig client(std::move(settings));
  auto fetch = client.fetch(0);
  auto activation = client.activate();
  client.update();
  for (const auto& [key, value] : client.allValues()) {
    (void)value.stringValue();
    (void)value.booleanValue();
  }
  (void)rc::formatTime(client.info().throttledEndTime);
  return 0;
}
