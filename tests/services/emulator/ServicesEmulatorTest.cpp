#include "services/emulator/ServicesEmulator.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "support/RuntimeFixture.h"

namespace {

using nlohmann::json;
using services::EmulatorMode;
using services::EmulatorOptions;
using services::ServicesEmulator;
using SteadyClock = std::chrono::steady_clock;

struct Answer {
  int status = 0;  // 0: no HTTP answer (see error)
  std::string body;
  httplib::Error error = httplib::Error::Success;
};

Answer request(uint16_t port, const std::string& method, const std::string& path,
               const std::string& body = "", double timeoutSeconds = 5) {
  httplib::Client client("127.0.0.1", port);
  const auto timeout = std::chrono::duration<double>(timeoutSeconds);
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  auto result = method == "POST" ? client.Post(path, body, "application/x-ndjson") : client.Get(path);
  Answer answer;
  answer.error = result.error();
  if (result) {
    answer.status = result->status;
    answer.body = result->body;
  }
  return answer;
}

Answer get(const ServicesEmulator& emulator, const std::string& path, double timeoutSeconds = 5) {
  return request(emulator.port(), "GET", path, "", timeoutSeconds);
}

Answer post(const ServicesEmulator& emulator, const std::string& path, const std::string& body) {
  return request(emulator.port(), "POST", path, body);
}

std::unique_ptr<ServicesEmulator> startEmulator(EmulatorOptions options = {}) {
  std::string error;
  auto emulator = ServicesEmulator::start(options, error);
  EXPECT_TRUE(emulator) << error;
  return emulator;
}

std::filesystem::path writeFile(const std::string& text) {
  const auto path = gbtest::freshTempDir() / "remote_config.json";
  std::ofstream(path) << text;
  return path;
}

json servedValues(const ServicesEmulator& emulator) {
  const Answer answer = get(emulator, "/remote-config");
  EXPECT_EQ(answer.status, 200) << answer.body;
  return json::parse(answer.body, nullptr, false).value("values", json::object());
}

double secondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

TEST(ServicesEmulator, ServesFileValuesAsTextAndOverridesThem) {
  EmulatorOptions options;
  options.remoteConfigFile =
      writeFile(R"({"Flag": true, "Off": false, "Count": 3, "Ratio": 0.5, "Name": "x", "Bad": [1]})");
  eng::LogCapture log;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  EXPECT_EQ(emulator->baseUrl(), "http://127.0.0.1:" + std::to_string(emulator->port()));

  EXPECT_EQ(servedValues(*emulator),
            json({{"Flag", "true"}, {"Off", "false"}, {"Count", "3"}, {"Ratio", "0.5"}, {"Name", "x"}}));
  EXPECT_TRUE(log.contains("'Bad'")) << "a value of another type is logged and skipped";

  emulator->setRemoteValue("Flag", "false");
  emulator->setRemoteValue("New", "{\"a\":1}");
  const json served = servedValues(*emulator);
  EXPECT_EQ(served["Flag"], "false");
  EXPECT_EQ(served["New"], "{\"a\":1}");
  EXPECT_EQ(emulator->remoteValues().at("Flag"), "false");
  EXPECT_EQ(emulator->remoteValues().size(), 6u);
}

TEST(ServicesEmulator, UnusableFileIsLoggedAndServesNoValues) {
  const struct {
    const char* name;
    std::filesystem::path file;
    const char* logged;
  } cases[] = {
      {"garbage", writeFile("{\"Flag\": tru"), "is not a JSON object"},
      {"not an object", writeFile("[\"Flag\", true]"), "is not a JSON object"},
      {"missing", gbtest::freshTempDir() / "absent.json", "cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    EmulatorOptions options;
    options.remoteConfigFile = c.file;
    auto emulator = startEmulator(options);
    ASSERT_TRUE(emulator);
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_TRUE(log.contains(c.file.string()));
    EXPECT_EQ(servedValues(*emulator), json::object());
  }
}

TEST(ServicesEmulator, DefaultContentServesTheSwitchesAndADeviceProfile) {
  EmulatorOptions options;
  options.remoteConfigFile =
      std::filesystem::path(__FILE__).parent_path() / "../../../content/config/remote_config.json";
  eng::LogCapture log;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  const json values = servedValues(*emulator);
  for (const char* key : {"AppOpen_Ad_Active", "First_Time_AppOpenAdActive", "SettingsButtonAdActive",
                          "ExitButtonAdActive", "PlayButtonAdActive", "ModesButtonAdActive",
                          "LevelsButtonAdActive", "PauseButtonAdActive", "LevelCompleteAdActive",
                          "RestartButtonAdActive", "HomeButtonAdActive", "NextLevelButtonAdActive"}) {
    EXPECT_EQ(values.value(key, ""), "true") << key;
  }
  ASSERT_TRUE(values.contains("DeviceSettingsJson"));
  const json profile = json::parse(values["DeviceSettingsJson"].get<std::string>(), nullptr, false);
  ASSERT_TRUE(profile.is_object()) << "the profile value is JSON text";
  EXPECT_EQ(profile.value("platform", ""), "Android");
  EXPECT_FALSE(profile.value("androidSettings", json::array()).empty());
  for (const char* control : {"lowEndDeviceSettings", "limitadsettings", "lowMemorySettings"})
    EXPECT_TRUE(profile.value(control, json()).is_object()) << control;
}

TEST(ServicesEmulator, EachModeAnswersEveryEndpointAsDocumented) {
  const std::string event = "{\"name\":\"e\"}\n";
  const struct {
    EmulatorMode mode;
    const char* method;
    const char* path;
    int status;
  } cases[] = {
      {EmulatorMode::Online, "GET", "/probe", 200},
      {EmulatorMode::Online, "GET", "/remote-config", 200},
      {EmulatorMode::Online, "POST", "/analytics", 200},
      {EmulatorMode::Throttled, "GET", "/probe", 200},
      {EmulatorMode::Throttled, "GET", "/remote-config", 429},
      {EmulatorMode::Throttled, "POST", "/analytics", 200},
      {EmulatorMode::Failing, "GET", "/probe", 503},
      {EmulatorMode::Failing, "GET", "/remote-config", 500},
      {EmulatorMode::Failing, "POST", "/analytics", 500},
  };
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(services::emulatorModeName(c.mode)) + " " + c.path);
    emulator->setMode(c.mode);
    EXPECT_EQ(emulator->mode(), c.mode);
    const Answer answer = request(emulator->port(), c.method, c.path, event);
    EXPECT_EQ(answer.status, c.status) << answer.body;
  }
  EXPECT_EQ(emulator->requestCount("/probe"), 3);
  EXPECT_EQ(emulator->requestCount("/remote-config"), 3);
  EXPECT_EQ(emulator->requestCount("/analytics"), 3);
  EXPECT_EQ(emulator->analyticsReceived().size(), 2u) << "a failing intake keeps nothing";
  EXPECT_EQ(emulator->requestCount("/elsewhere"), 0);
}

TEST(ServicesEmulator, ThrottledAnswersCarryOneFutureThrottleEnd) {
  EmulatorOptions options;
  options.throttleSeconds = 60;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  emulator->setMode(EmulatorMode::Throttled);
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const json first = json::parse(get(*emulator, "/remote-config").body, nullptr, false);
  const json second = json::parse(get(*emulator, "/remote-config").body, nullptr, false);
  ASSERT_TRUE(first.contains("throttleEndTimeMs")) << first.dump();
  const int64_t end = first["throttleEndTimeMs"].get<int64_t>();
  EXPECT_GE(end, now + 59'000);
  EXPECT_LE(end, now + 70'000);
  EXPECT_EQ(second["throttleEndTimeMs"], end) << "a throttle does not move while it lasts";
}

TEST(ServicesEmulator, OfflineRefusesConnectionsAndComesBackOnTheSamePort) {
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  const uint16_t port = emulator->port();
  emulator->setMode(EmulatorMode::Offline);
  for (const char* path : {"/probe", "/remote-config"}) {
    const Answer answer = get(*emulator, path);
    EXPECT_EQ(answer.status, 0) << path;
    EXPECT_EQ(answer.error, httplib::Error::Connection) << path;
  }
  EXPECT_EQ(post(*emulator, "/analytics", "{}\n").error, httplib::Error::Connection);
  EXPECT_EQ(emulator->requestCount("/probe"), 0);

  emulator->setMode(EmulatorMode::Offline);  // twice in a row: still offline, nothing breaks
  emulator->setMode(EmulatorMode::Online);
  EXPECT_EQ(emulator->port(), port);
  EXPECT_EQ(get(*emulator, "/probe").status, 200);
  EXPECT_EQ(emulator->requestCount("/probe"), 1);
}

TEST(ServicesEmulator, BindsAFixedPortAndReportsOneInUse) {
  auto first = startEmulator();
  ASSERT_TRUE(first);
  EmulatorOptions options;
  options.port = first->port();
  std::string error;
  EXPECT_FALSE(ServicesEmulator::start(options, error));
  EXPECT_NE(error.find(std::to_string(first->port())), std::string::npos) << error;

  first.reset();
  auto second = startEmulator(options);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->port(), options.port);
  EXPECT_EQ(get(*second, "/probe").status, 200);
}

TEST(ServicesEmulator, SlowAnswersAfterTheDelayAndTimesOutShorterClients) {
  EmulatorOptions options;
  options.slowSeconds = 0.3f;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  emulator->setMode(EmulatorMode::Slow);

  const Answer impatient = get(*emulator, "/probe", 0.05);
  EXPECT_EQ(impatient.status, 0);
  EXPECT_EQ(impatient.error, httplib::Error::Read);

  const auto start = SteadyClock::now();
  const Answer patient = get(*emulator, "/remote-config");
  EXPECT_GE(secondsSince(start), 0.3);
  EXPECT_EQ(patient.status, 200) << "after the delay a slow request is answered as online";
}

// A slow request in flight must not hold up going offline or stopping (slowSeconds is far longer
// than the bound checked).
TEST(ServicesEmulator, GoingOfflineOrStoppingEndsWaitingSlowRequestsPromptly) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stop" : "offline");
    EmulatorOptions options;
    options.slowSeconds = 120;
    auto emulator = startEmulator(options);
    ASSERT_TRUE(emulator);
    emulator->setMode(EmulatorMode::Slow);
    Answer answer;
    std::thread client([&, port = emulator->port()] { answer = request(port, "GET", "/probe", "", 60); });
    while (emulator->requestCount("/probe") == 0) std::this_thread::yield();

    const auto start = SteadyClock::now();
    if (stop) emulator.reset();
    else emulator->setMode(EmulatorMode::Offline);
    EXPECT_LT(secondsSince(start), 10.0);
    client.join();
    EXPECT_NE(answer.status, 200);
  }
}

TEST(ServicesEmulator, AnalyticsKeepsValidLinesAndSkipsMalformedOnes) {
  eng::LogCapture log;
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  const Answer mixed = post(*emulator, "/analytics",
                            "{\"name\": \"first\", \"p\": 1}\n"
                            "{not json\n"
                            "\r\n"
                            "[1, 2]\n"
                            "{\"name\":\"second\"}");  // no final newline
  EXPECT_EQ(mixed.status, 200);
  EXPECT_EQ(json::parse(mixed.body, nullptr, false), json({{"accepted", 2}, {"rejected", 2}}));
  EXPECT_TRUE(log.contains("2 malformed"));

  for (const char* body : {"garbage\n", "", "\n\n"}) {
    const Answer rejected = post(*emulator, "/analytics", body);
    EXPECT_EQ(rejected.status, 400) << "body: " << body;
  }
  EXPECT_EQ(post(*emulator, "/analytics", "{\"name\":\"third\"}\n").status, 200);

  const auto received = emulator->analyticsReceived();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(json::parse(received[0]), json({{"name", "first"}, {"p", 1}}));
  EXPECT_EQ(json::parse(received[1])["name"], "second");
  EXPECT_EQ(json::parse(received[2])["name"], "third");
  EXPECT_EQ(emulator->requestCount("/analytics"), 5);
}

TEST(ServicesEmulator, ModeNamesRoundTrip) {
  for (const auto mode : {EmulatorMode::Online, EmulatorMode::Offline, EmulatorMode::Slow,
                          EmulatorMode::Throttled, EmulatorMode::Failing}) {
    EmulatorMode parsed = EmulatorMode::Online;
    EXPECT_TRUE(services::emulatorModeFromName(services::emulatorModeName(mode), parsed));
    EXPECT_EQ(parsed, mode);
  }
  EmulatorMode untouched = EmulatorMode::Slow;
  EXPECT_FALSE(services::emulatorModeFromName("Online", untouched));
  EXPECT_EQ(untouched, EmulatorMode::Slow);
}

// Clients on many threads while the main thread changes values and modes (offline included, so
// the listener is stopped and bound again under load).
TEST(ServicesEmulatorThreads, ConcurrentClientsWhileModesAndValuesChange) {
  EmulatorOptions options;
  options.slowSeconds = 0.01f;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  const uint16_t port = emulator->port();
  constexpr int kClients = 6;
  constexpr int kRounds = 15;
  std::atomic<int> analyticsAnswered{0}, analyticsKept{0}, remoteAnswered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kRounds; ++i) {
        const std::string line = json({{"client", c}, {"round", i}}).dump();
        const Answer a = request(port, "POST", "/analytics", line + "\n" + line + "\nbad\n");
        if (a.status != 0) ++analyticsAnswered;
        if (a.status == 200) analyticsKept += 2;
        const Answer r = request(port, "GET", "/remote-config");
        if (r.status != 0) ++remoteAnswered;
        if (r.status == 200) EXPECT_TRUE(json::parse(r.body, nullptr, false).contains("values"));
      }
    });
  }
  const EmulatorMode modes[] = {EmulatorMode::Throttled, EmulatorMode::Failing, EmulatorMode::Offline,
                                EmulatorMode::Slow, EmulatorMode::Online};
  for (int i = 0; i < 40; ++i) {
    emulator->setRemoteValue("Key" + std::to_string(i % 4), std::to_string(i));
    emulator->setMode(modes[i % 5]);
    (void)emulator->remoteValues();
    (void)emulator->analyticsReceived();
    (void)emulator->requestCount("/analytics");
  }
  emulator->setMode(EmulatorMode::Online);
  for (auto& t : clients) t.join();

  EXPECT_EQ(emulator->requestCount("/analytics"), analyticsAnswered.load());
  EXPECT_EQ(emulator->requestCount("/remote-config"), remoteAnswered.load());
  EXPECT_EQ(static_cast<int>(emulator->analyticsReceived().size()), analyticsKept.load());
  EXPECT_EQ(emulator->remoteValues().at("Key3"), "39");
  EXPECT_EQ(get(*emulator, "/probe").status, 200);
}

TEST(ServicesEmulatorThreads, ConcurrentSlowRequestsAllWaitOutTheDelay) {
  EmulatorOptions options;
  options.slowSeconds = 0.3f;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  emulator->setMode(EmulatorMode::Slow);
  constexpr int kClients = 8;
  std::atomic<int> answered{0};
  const auto start = SteadyClock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, port = emulator->port()] {
      if (request(port, "GET", "/probe").status == 200) ++answered;
    });
  for (auto& t : clients) t.join();
  EXPECT_EQ(answered.load(), kClients);
  EXPECT_GE(secondsSince(start), 0.3);
  EXPECT_EQ(emulator->requestCount("/probe"), kClients);
}

}  // namespace
