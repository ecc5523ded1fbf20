#pragma once
// Test support for the analytics services: a runtime with the analytics system installed, sending
// to a fake endpoint whose behaviour the test sets (online, offline, failing, refusing, holding).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/platform/Web.h"
#include "services/analytics/AnalyticsSystem.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

using nlohmann::json;

// The JSON lines of a batch body or a log file (blank lines skipped; a line that is not JSON
// fails the test).
inline std::vector<json> jsonLines(const std::string& text) {
  std::vector<json> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    json value = json::parse(line, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << "not JSON: " << line;
    out.push_back(std::move(value));
  }
  return out;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FakeEndpoint {
 public:
  enum class Mode {
    Online,    // 200 {"accepted": N}, the lines are received
    Offline,   // a connection error
    Failing,   // 500
    Refusing,  // 400
    Holding,   // no answer until the test gives one (answer())
  };

  class Request final : public eng::WebRequest {
   public:
    Request(FakeEndpoint& endpoint, std::string url, std::string body)
        : body(std::move(body)), endpoint_(endpoint) {
      url_ = std::move(url);
    }
    void abort() override {
      if (!isDone()) connectionError("Request aborted");
    }
    void answer(long status) {
      response_.status = status;
      response_.result = status >= 200 && status < 300 ? eng::WebResponse::Result::Success
                                                       : eng::WebResponse::Result::ProtocolError;
      if (response_.result == eng::WebResponse::Result::Success) {
        auto lines = jsonLines(body);
        response_.body = json{{"accepted", lines.size()}}.dump();
        for (auto& line : lines) endpoint_.received.push_back(std::move(line));
      } else {
        response_.error = "HTTP/1.1 " + std::to_string(status);
      }
    }
    void connectionError(const std::string& error) {
      response_.result = eng::WebResponse::Result::ConnectionError;
      response_.error = error;
    }

    const std::string body;

   private:
    FakeEndpoint& endpoint_;
  };

  struct Post {
    std::string url;
    double realtime = 0;  // of the runtime, when it was sent
    std::shared_ptr<Request> request;
  };

  // The transport to hand to AnalyticsOptions::post.
  auto transport() {
    return [this](const std::string& url, const std::string& body) {
      if (!posts.empty())
        EXPECT_TRUE(posts.back().request->isDone()) << "a batch was sent while one was in flight";
      auto request = std::make_shared<Request>(*this, url, body);
      posts.push_back({url, eng::Time::realtimeSinceStartup(), request});
      switch (mode) {
        case Mode::Online:
          request->answer(200);
          break;
        case Mode::Offline:
          request->connectionError("Cannot connect to destination host");
          break;
        case Mode::Failing:
          request->answer(500);
          break;
        case Mode::Refusing:
          request->answer(400);
          break;
        case Mode::Holding:
          break;
      }
      return std::shared_ptr<eng::WebRequest>(request);
    };
  }

  Mode mode = Mode::Online;
  std::vector<Post> posts;
  std::vector<json> received;  // every line of every batch answered 2xx, in order
};

class AnalyticsTest : public RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override {
    services::analytics::AnalyticsOptions o = options;
    if (!o.baseUrl.empty()) o.post = endpoint.transport();
    services::analytics::install(runtime, o);
  }

  services::analytics::AnalyticsSystem& analytics() {
    auto* system = services::analytics::current();
    EXPECT_NE(system, nullptr);
    return *system;
  }
  std::filesystem::path eventLogFile() const { return dataDir / "analytics-events.jsonl"; }
  std::vector<json> eventLog() const { return jsonLines(readFile(eventLogFile())); }
  // The names of the events the endpoint received, in order.
  std::vector<std::string> receivedNames() const {
    std::vector<std::string> names;
    for (const json& line : endpoint.received) names.push_back(line.value("name", ""));
    return names;
  }

  // Set before SetUp (in a derived fixture's constructor) to change them; the runtime is gone
  // (TearDown) before these are.
  FakeEndpoint endpoint;
  services::analytics::AnalyticsOptions options = [] {
    services::analytics::AnalyticsOptions o;
    o.baseUrl = "http://127.0.0.1:9";
    return o;
  }();
};

}  // namespace gbtest
