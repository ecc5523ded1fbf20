/*
 * Starts a local HTTP server that stands in for remote configuration and analytics services, and
 * tests it through real sockets on the loopback address. Most tests start an emulator, choose a
 * mode, send requests through small helpers and then compare the HTTP answers with the emulator's
 * own counters and stored events. Well-formed requests go through httplib; malformed or unfinished
 * ones are written to a raw socket. Counters, values and events belong to one emulator and add up
 * over a test, so the expected totals depend on the requests made before them. The threaded tests
 * join their clients before reading the final totals.
 */
#include "services/emulator/ServicesEmulator.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/WebSystem.h"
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

// Opens a new client for each call, so no connection is carried over a mode change. The timeout
// applies to connecting and to reading separately.
Answer request(uint16_t port, const std::string& method, const std::string& path,
               const std::string& body = "", double timeoutSeconds = 5) {
  httplib::Client client("127.0.0.1", port);
  const auto timeout = std::chrono::duration<double>(timeoutSeconds);
  client.set_connection_timeout(timeout);
  client.set_read_timeout(timeout);
  // Any method other than POST is sent as a GET, and the body is then ignored.
  auto result = method == "POST" ? client.Post(path, body, "application/x-ndjson") : client.Get(path);
  Answer answer;
  answer.error = result.error();
  // The result is empty when no HTTP answer arrived, for example on a refused connection or a read
  // timeout. The status then stays 0 and only the error tells what happened.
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

// May return null: the expectation records the failure with its reason but does not stop the
// caller, so callers assert on the pointer before using it.
std::unique_ptr<ServicesEmulator> startEmulator(EmulatorOptions options = {}) {
  std::string error;
  auto emulator = ServicesEmulator::start(options, error);
  EXPECT_TRUE(emulator) << error;
  return emulator;
}

std::filesystem::path writeFile(const std::string& text) {
  // A new directory for each call lets one test write several files under the same name.
  const auto path = gbtest::freshTempDir() / "remote_config.json";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(path) << text;
  return path;
}

// Fetches over HTTP like a game client, so each call also raises the request count of
// /remote-config.
json servedValues(const ServicesEmulator& emulator) {
  const Answer answer = get(emulator, "/remote-config");
  EXPECT_EQ(answer.status, 200) << answer.body;
  return json::parse(answer.body, nullptr, false).value("values", json::object());
}

// Sends `text` on a new connection and returns all that comes back until the server closes it
// or stays silent for 10 s. With hold, the connection is left open and silent after sending,
// and its socket returned through `held` (the caller closes it).
std::string rawExchange(uint16_t port, const std::string& text, int* held = nullptr) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A failed connection returns without touching held, so a caller that set its descriptor to -1
  // can tell that there is nothing to close.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return "(no connection)";
  }
  // One send may take only part of a large body, so the loop continues from the bytes already
  // accepted. MSG_NOSIGNAL turns a connection closed by the server into an error result instead of
  // a SIGPIPE that would end the test program.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may close before taking a body it refuses
    done += static_cast<size_t>(n);
  }
  if (held) {
    *held = fd;
    return {};
  }
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  char buffer[4096];
  // The loop ends on 0, when the server has closed the connection, and on a negative result, which
  // is also what the receive timeout gives. What arrived until then is kept.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
    answer.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return answer;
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

  // Values of any accepted type are served as strings: true becomes "true" and 0.5 becomes "0.5".
  // The array under Bad is missing from the result.
  EXPECT_EQ(servedValues(*emulator),
            json({{"Flag", "true"}, {"Off", "false"}, {"Count", "3"}, {"Ratio", "0.5"}, {"Name", "x"}}));
  EXPECT_TRUE(log.contains("'Bad'")) << "a value of another type is logged and skipped";

  emulator->setRemoteValue("Flag", "false");
  emulator->setRemoteValue("New", "{\"a\":1}");
  const json served = servedValues(*emulator);
  EXPECT_EQ(served["Flag"], "false");
  EXPECT_EQ(served["New"], "{\"a\":1}");
  EXPECT_EQ(emulator->remoteValues().at("Flag"), "false");
  // Five usable values from the file plus New make six; setting Flag replaced an entry and added
  // none.
  EXPECT_EQ(emulator->remoteValues().size(), 6u);
}

TEST(ServicesEmulator, UnusableFileIsLoggedAndServesNoValues) {
  // Two kinds of failure are told apart by the logged text: content that is not a JSON object, and
  // a path that cannot be read as a file. The last case nests a million arrays, which has to end
  // in the same message as other bad content.
  const struct {
    const char* name;
    std::filesystem::path file;
    const char* logged;
  } cases[] = {
      {"garbage", writeFile("{\"Flag\": tru"), "is not a JSON object"},
      {"not an object", writeFile("[\"Flag\", true]"), "is not a JSON object"},
      {"missing", gbtest::freshTempDir() / "absent.json", "cannot read"},
      {"a directory", gbtest::freshTempDir(), "cannot read"},
      {"deep", writeFile("{\"Flag\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}"),
       "is not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    eng::LogCapture log;
    EmulatorOptions options;
    options.remoteConfigFile = c.file;
    auto emulator = startEmulator(options);
    // An unusable file does not prevent the start. The emulator runs and serves an empty set of
    // values.
    ASSERT_TRUE(emulator);
    EXPECT_TRUE(log.contains(c.logged));
    EXPECT_TRUE(log.contains(c.file.string()));
    EXPECT_EQ(servedValues(*emulator), json::object());
  }
}

TEST(ServicesEmulator, DefaultContentServesTheSwitchesAndADeviceProfile) {
  EmulatorOptions options;
  options.remoteConfigFile = std::filesystem::path(GB_SOURCE_DIR) / "content/config/remote_config.json";
  eng::LogCapture log;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  // The streamed message is evaluated only when the expectation fails, that is when there is at
  // least one line, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  const json values = servedValues(*emulator);
  for (const char* key :
       {"AppOpen_Ad_Active", "First_Time_AppOpenAdActive", "SettingsButtonAdActive", "ExitButtonAdActive",
        "PlayButtonAdActive", "ModesButtonAdActive", "LevelsButtonAdActive", "PauseButtonAdActive",
        "LevelCompleteAdActive", "RestartButtonAdActive", "HomeButtonAdActive", "NextLevelButtonAdActive"}) {
    EXPECT_EQ(values.value(key, ""), "true") << key;
  }
  ASSERT_TRUE(values.contains("DeviceSettingsJson"));
  // The profile is a JSON document stored as a string inside the JSON answer, so it needs a second
  // parse. With exceptions turned off, bad text gives a value that is not an object, which the
  // next assertion catches.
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
  // One emulator serves all the cases, so the counts checked at the end cover the three modes
  // together.
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(services::emulatorModeName(c.mode)) + " " + c.path);
    emulator->setMode(c.mode);
    EXPECT_EQ(emulator->mode(), c.mode);
    // The event is passed for the GET cases too, where request() ignores it.
    const Answer answer = request(emulator->port(), c.method, c.path, event);
    EXPECT_EQ(answer.status, c.status) << answer.body;
  }
  // Each path is asked once in each of the three modes. Requests answered with an error status
  // count as well.
  EXPECT_EQ(emulator->requestCount("/probe"), 3);
  EXPECT_EQ(emulator->requestCount("/remote-config"), 3);
  EXPECT_EQ(emulator->requestCount("/analytics"), 3);
  // The online and the throttled post are kept; the one answered with 500 is not.
  EXPECT_EQ(emulator->analyticsReceived().size(), 2u) << "a failing intake keeps nothing";
  EXPECT_EQ(emulator->requestCount("/elsewhere"), 0);
}

TEST(ServicesEmulator, ThrottledAnswersCarryOneFutureThrottleEnd) {
  EmulatorOptions options;
  options.throttleSeconds = 60;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  emulator->setMode(EmulatorMode::Throttled);
  // Taken before the first request, so the throttle cannot begin earlier than this. With 60 s the
  // end is expected at about now + 60,000 ms; the bounds allow 1 s below and 10 s above for a slow
  // machine.
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const json first = json::parse(get(*emulator, "/remote-config").body, nullptr, false);
  const json second = json::parse(get(*emulator, "/remote-config").body, nullptr, false);
  ASSERT_TRUE(first.contains("throttleEndTimeMs")) << first.dump();
  const int64_t end = first["throttleEndTimeMs"].get<int64_t>();
  EXPECT_GE(end, now + 59'000);
  EXPECT_LE(end, now + 70'000);
  // The second request falls inside the window opened by the first, so it must report the same end
  // and not extend it.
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
    // A refused connection and not an HTTP error status: to the client, offline looks like a
    // server that is not there.
    EXPECT_EQ(answer.error, httplib::Error::Connection) << path;
  }
  EXPECT_EQ(post(*emulator, "/analytics", "{}\n").error, httplib::Error::Connection);
  // Refused connections never reach a handler, so they leave the counter alone.
  EXPECT_EQ(emulator->requestCount("/probe"), 0);

  emulator->setMode(EmulatorMode::Offline);  // twice in a row: still offline, nothing breaks
  emulator->setMode(EmulatorMode::Online);
  // The port number survives the offline period, so an address given out earlier remains valid.
  EXPECT_EQ(emulator->port(), port);
  EXPECT_EQ(get(*emulator, "/probe").status, 200);
  EXPECT_EQ(emulator->requestCount("/probe"), 1);
}

TEST(ServicesEmulator, BindsAFixedPortAndReportsOneInUse) {
  auto first = startEmulator();
  ASSERT_TRUE(first);
  EmulatorOptions options;
  // The first emulator still holds this port, so the start below has to fail, returning null and
  // naming the port in the error text.
  options.port = first->port();
  std::string error;
  EXPECT_FALSE(ServicesEmulator::start(options, error));
  EXPECT_NE(error.find(std::to_string(first->port())), std::string::npos) << error;

  // Destroying the first emulator releases the port; without this the second start would fail like
  // the one above.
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

  // The client gives up after 0.05 s, well before the 0.3 s delay ends. It did connect, so the
  // error is a failed read and not a failed connection.
  const Answer impatient = get(*emulator, "/probe", 0.05);
  EXPECT_EQ(impatient.status, 0);
  EXPECT_EQ(impatient.error, httplib::Error::Read);

  const auto start = SteadyClock::now();
  const Answer patient = get(*emulator, "/remote-config");
  // Only a lower bound is checked, since a busy machine can make the answer later but not earlier.
  EXPECT_GE(secondsSince(start), 0.3);
  EXPECT_EQ(patient.status, 200) << "after the delay a slow request is answered as online";
}

// A client on a simulated clock (the game's web client in a fixed-step run) waits for nothing: the
// slow delay is announced for it to count, and the throttle window runs on its calendar.
TEST(ServicesEmulator, ClientsOnASimulatedClockGetDelaysAnnouncedAndThrottlesOnTheirCalendar) {
  EmulatorOptions options;
  options.slowSeconds = 120;
  options.throttleSeconds = 60;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  httplib::Client client("127.0.0.1", emulator->port());
  // Far shorter than the 120 s delay: if the emulator really waited, the request would end without
  // an answer and the assertion on it would fail.
  client.set_read_timeout(std::chrono::seconds(5));
  // Sends the client's own time in milliseconds in a header, which marks the request as coming
  // from a simulated clock.
  const auto at = [&](int64_t clientMs, const std::string& path) {
    return client.Get(path, {{eng::kSimulatedClockHeader, std::to_string(clientMs)}});
  };

  emulator->setMode(EmulatorMode::Slow);
  const auto start = SteadyClock::now();
  const auto slow = at(1'000, "/remote-config");
  ASSERT_TRUE(slow);
  EXPECT_LT(secondsSince(start), 10.0) << "answered at once, not after 120 s";
  EXPECT_EQ(slow->status, 200);
  // The delay is announced in seconds, in the exact text that std::to_string produces for the
  // option.
  EXPECT_EQ(slow->get_header_value(eng::kSimulatedDelayHeader), std::to_string(options.slowSeconds));

  emulator->setMode(EmulatorMode::Throttled);
  // The order of the rows matters, because each builds on the window left by the one before. A new
  // window ends 60,000 ms after the client's time: 5,000 gives 65,000, and 70,000 lies past that
  // and gives 130,000.
  const struct {
    int64_t clientMs;
    int64_t end;
  } throttles[] = {
      {5'000, 65'000},    // the first throttled request opens the window on the client's calendar
      {64'000, 65'000},   // within it, the same end
      {70'000, 130'000},  // past it, a new window
  };
  for (const auto& t : throttles) {
    SCOPED_TRACE(t.clientMs);
    const auto answer = at(t.clientMs, "/remote-config");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 429);
    EXPECT_EQ(json::parse(answer->body, nullptr, false).value("throttleEndTimeMs", int64_t{0}), t.end);
  }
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
    // The port is copied into the thread because the emulator may be destroyed while the request
    // runs. The client's own limit of 60 s lies beyond the 10 s bound, so its timeout cannot be
    // what ends the wait in time.
    std::thread client([&, port = emulator->port()] { answer = request(port, "GET", "/probe", "", 60); });
    while (emulator->requestCount("/probe") == 0) std::this_thread::yield();

    // The loop above has seen the request counted, so it has reached the emulator before the clock
    // starts.
    const auto start = SteadyClock::now();
    if (stop)
      emulator.reset();
    else
      emulator->setMode(EmulatorMode::Offline);
    EXPECT_LT(secondsSince(start), 10.0);
    // Joined before the answer is read, because the client thread writes to it.
    client.join();
    // The interrupted request may end without an answer or with an error status, but it must not
    // look like a success.
    EXPECT_NE(answer.status, 200);
  }
}

TEST(ServicesEmulator, AnalyticsKeepsValidLinesAndSkipsMalformedOnes) {
  eng::LogCapture log;
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  // Of the five lines, the first and the last are objects and are kept. The broken object and the
  // array are rejected. The line holding just a carriage return is blank and counts as neither,
  // which gives 2 accepted and 2 rejected.
  const Answer mixed = post(*emulator, "/analytics",
                            "{\"name\": \"first\", \"p\": 1}\n"
                            "{not json\n"
                            "\r\n"
                            "[1, 2]\n"
                            "{\"name\":\"second\"}");  // no final newline
  EXPECT_EQ(mixed.status, 200);
  EXPECT_EQ(json::parse(mixed.body, nullptr, false), json({{"accepted", 2}, {"rejected", 2}}));
  EXPECT_TRUE(log.contains("2 malformed"));

  // A post in which no line is usable is refused as a whole, whether its lines are malformed,
  // blank or absent.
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
  // One mixed post, three refused ones and the last valid one: refused posts are counted as
  // requests although they store nothing.
  EXPECT_EQ(emulator->requestCount("/analytics"), 5);
}

// Requests no client of ours sends: each gets its error status without the intake keeping
// anything, and the emulator keeps serving.
TEST(ServicesEmulator, HostileRequestsAreRefusedAndTheServerStaysUp) {
  eng::LogCapture log;
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
  const std::string deepObject = "{\"a\":" + std::string(20000, '[') + std::string(20000, ']') + "}";
  // Builds a complete request with a correct length. Connection: close makes the server end the
  // connection after its answer, so rawExchange() returns without waiting for its 10 s timeout.
  auto postOf = [](const std::string& body, const std::string& headers = "") {
    return "POST /analytics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + headers +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  // Two limits show in the expected statuses. A body of about 900 kB is still taken while
  // 2,000,001 bytes are refused with 413. Within an accepted body, a line that is too long or too
  // deep is rejected by itself, so the answer is 400 only when nothing else in the body was
  // usable. The case "17 deep" is one object around 16 arrays.
  const struct {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"a million deep", postOf(deep + "\n"), "HTTP/1.1 413"},
      {"deep line", postOf(std::string(30000, '[') + std::string(30000, ']') + "\n"), "HTTP/1.1 400"},
      {"900 kB line", postOf("{\"a\": \"" + std::string(900000, 'x') + "\"}\n{\"name\": 1}"), "HTTP/1.1 200"},
      {"deep object line", postOf(deepObject + "\n"), "HTTP/1.1 400"},
      {"17 deep", postOf("{\"a\":" + std::string(16, '[') + std::string(16, ']') + "}\n"), "HTTP/1.1 400"},
      {"long line", postOf("{\"a\": \"" + std::string(100000, 'x') + "\"}\n"), "HTTP/1.1 400"},
      {"300 MB announced", "POST /analytics HTTP/1.1\r\nHost: x\r\nContent-Length: 300000000\r\n\r\n{}",
       "HTTP/1.1 413"},
      {"2 MB sent", postOf(std::string(2 << 20, '\n')), "HTTP/1.1 413"},
      {"length beyond 64 bits", "POST /analytics HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
       "HTTP/1.1 413"},
      {"length no number", "POST /analytics HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n", "HTTP/1.1 400"},
      {"chunked", "POST /analytics HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       "HTTP/1.1 411"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = rawExchange(emulator->port(), c.request);
    // The first 12 characters are the protocol version and the status, as in "HTTP/1.1 413". The
    // reason phrase after them is not compared.
    EXPECT_EQ(answer.substr(0, 12), c.status) << answer.substr(0, 200);
    // Asked after each case, so a server that stopped answering is traced to the request that
    // caused it.
    EXPECT_EQ(get(*emulator, "/probe").status, 200);
  }
  // Sent with a space after the colon and returned without it: events are stored in compact form,
  // not as the bytes received.
  EXPECT_EQ(emulator->analyticsReceived(), std::vector<std::string>{"{\"name\":1}"})
      << "only the short line after the long one";
  EXPECT_EQ(emulator->analyticsTotals().accepted, 1);
}

TEST(ServicesEmulator, AnalyticsKeepsOnlyTheNewestEvents) {
  eng::LogCapture log;
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  // Going 25 past the bound makes the expected loss exact: events 0 to 24 are dropped and number
  // 25 becomes the oldest.
  const int total = static_cast<int>(services::kMaxKeptEvents) + 25;
  // Sent in batches of up to 1000 short lines, which keeps each body far below the size at which
  // posts are refused. The inner bound cuts the last batch off at the total.
  for (int first = 0; first < total; first += 1000) {
    std::string batch;
    for (int i = first; i < std::min(total, first + 1000); ++i)
      batch += "{\"n\":" + std::to_string(i) + "}\n";
    ASSERT_EQ(post(*emulator, "/analytics", batch).status, 200);
  }
  const auto received = emulator->analyticsReceived();
  ASSERT_EQ(received.size(), services::kMaxKeptEvents);
  EXPECT_EQ(json::parse(received.front())["n"], 25) << "the oldest go first";
  EXPECT_EQ(json::parse(received.back())["n"], total - 1);
  // Dropped events still count as accepted, so the totals cover the whole run and not just what is
  // kept.
  EXPECT_EQ(emulator->analyticsTotals().accepted, total);
  EXPECT_EQ(emulator->analyticsTotals().dropped, 25);
  EXPECT_TRUE(log.contains("the oldest are dropped"));

  // The size bound holds too: a few large events push out many small ones.
  const std::string large = "{\"p\":\"" + std::string(60000, 'x') + "\"}\n";
  std::string batch;
  for (int i = 0; i < 15; ++i) batch += large;
  // 24 posts of 15 events send about 21.6 MB in all.
  for (int i = 0; i < 24; ++i) ASSERT_EQ(post(*emulator, "/analytics", batch).status, 200);
  size_t bytes = 0;
  for (const auto& event : emulator->analyticsReceived()) bytes += event.size();
  EXPECT_LE(bytes, services::kMaxKeptBytes);
  // The lower bound shows that making room drops only what is needed and does not empty most of
  // the store.
  EXPECT_GT(bytes, services::kMaxKeptBytes / 2);
}

// Clients that open a connection, send half a request and go silent hold a worker each until
// their read times out: the probe must still get an answer meanwhile.
TEST(ServicesEmulatorThreads, SilentHalfRequestsDoNotStarveTheProbe) {
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  std::vector<int> held(50, -1);
  // The text stops inside the Host header, so the server never sees the blank line that ends a
  // request's headers and goes on waiting. The open socket is stored in fd.
  for (int& fd : held) rawExchange(emulator->port(), "GET /probe HTTP/1.1\r\nHost: 127.", &fd);
  const Answer probe = get(*emulator, "/probe", 10);
  EXPECT_EQ(probe.status, 200) << httplib::to_string(probe.error);
  // A connection that failed left its entry at -1 and has nothing to close.
  for (int fd : held)
    if (fd >= 0) ::close(fd);
}

TEST(ServicesEmulator, ModeNamesRoundTrip) {
  for (const auto mode : {EmulatorMode::Online, EmulatorMode::Offline, EmulatorMode::Slow,
                          EmulatorMode::Throttled, EmulatorMode::Failing}) {
    EmulatorMode parsed = EmulatorMode::Online;
    EXPECT_TRUE(services::emulatorModeFromName(services::emulatorModeName(mode), parsed));
    EXPECT_EQ(parsed, mode);
  }
  EmulatorMode untouched = EmulatorMode::Slow;
  // Names are matched with their case, so the capitalised form is unknown. A failed lookup must
  // leave the output argument as it was.
  EXPECT_FALSE(services::emulatorModeFromName("Online", untouched));
  EXPECT_EQ(untouched, EmulatorMode::Slow);
}

// Clients on many threads while the main thread changes values and modes (offline included, so
// the listener is stopped and bound again under load).
TEST(ServicesEmulatorThreads, ConcurrentClientsWhileModesAndValuesChange) {
  EmulatorOptions options;
  // Short, so that the periods in slow mode delay the clients without drawing out the test.
  options.slowSeconds = 0.01f;
  auto emulator = startEmulator(options);
  ASSERT_TRUE(emulator);
  const uint16_t port = emulator->port();
  constexpr int kClients = 6;
  constexpr int kRounds = 15;
  std::atomic<int> analyticsAnswered{0}, analyticsKept{0}, remoteAnswered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // The client number is copied, because the loop variable changes while the threads run. The
    // rest is captured by reference and outlives them, since they are joined before the test ends.
    clients.emplace_back([&, c] {
      for (int i = 0; i < kRounds; ++i) {
        const std::string line = json({{"client", c}, {"round", i}}).dump();
        // Two valid lines and one bad one, so an accepted post adds exactly two events.
        const Answer a = request(port, "POST", "/analytics", line + "\n" + line + "\nbad\n");
        // Status 0 means that the request met the offline mode and got no answer. Error statuses
        // count as answered but add no events.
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
  // Forty rounds go through the five modes eight times and write four keys in turn. The reads
  // below run alongside the clients so that they overlap with the changes.
  for (int i = 0; i < 40; ++i) {
    emulator->setRemoteValue("Key" + std::to_string(i % 4), std::to_string(i));
    emulator->setMode(modes[i % 5]);
    (void)emulator->remoteValues();
    (void)emulator->analyticsReceived();
    (void)emulator->requestCount("/analytics");
  }
  // The clients that are still running finish in this mode, so their remaining requests are
  // answered.
  emulator->setMode(EmulatorMode::Online);
  for (auto& t : clients) t.join();

  // The two sides have to agree exactly: a request counted by the emulator must also have been
  // answered, even if the listener was being stopped at that moment.
  EXPECT_EQ(emulator->requestCount("/analytics"), analyticsAnswered.load());
  EXPECT_EQ(emulator->requestCount("/remote-config"), remoteAnswered.load());
  // At most 6 × 15 × 2 = 180 events; posts refused while the emulator was failing or offline are
  // missing on both sides.
  EXPECT_EQ(static_cast<int>(emulator->analyticsReceived().size()), analyticsKept.load());
  // Key3 is written in the rounds where i % 4 is 3, the last of them being i = 39.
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
  // Taken before the first client starts, so the whole run has to last at least one full delay.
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

namespace {

// The dashboard's side of the emulator: its files, the events from an index on, and remote values
// edited for the next fetch.
TEST(ServicesEmulatorDashboard, ServesThePageTheEventsAndEditableRemoteValues) {
  auto emulator = startEmulator();
  ASSERT_TRUE(emulator);
  for (const char* path : {"/", "/dashboard.css", "/dashboard.js"}) {
    const Answer page = get(*emulator, path);
    EXPECT_EQ(page.status, 200) << path;
    EXPECT_FALSE(page.body.empty()) << path;
  }
  // The page has to refer to the script by the path that was just fetched, otherwise the browser
  // would load a page without its logic.
  EXPECT_NE(get(*emulator, "/").body.find("<script src=\"/dashboard.js\">"), std::string::npos);

  ASSERT_EQ(post(*emulator, "/analytics", "{\"name\":\"a\"}\n{\"name\":\"b\"}\n{\"name\":\"c\"}\n").status,
            200);
  json all = json::parse(get(*emulator, "/dashboard/events").body, nullptr, false);
  ASSERT_EQ(all["events"].size(), 3u);
  EXPECT_EQ(all["events"][2]["name"], "c");
  EXPECT_EQ(all["events"][2]["index"], 2);
  // Indexes start at 0, so after three events the next one will be 3. A page can pass this value
  // as since to fetch only what is new.
  EXPECT_EQ(all["next"], 3);
  // The given index is included: since=2 returns the third event, whose index is 2.
  json later = json::parse(get(*emulator, "/dashboard/events?since=2").body, nullptr, false);
  ASSERT_EQ(later["events"].size(), 1u);
  EXPECT_EQ(later["events"][0]["name"], "c");
  EXPECT_EQ(get(*emulator, "/dashboard/events?since=x").status, 400);

  struct Edit {
    const char* body;
    int status;
  };
  // Numbers, booleans and strings are accepted and served as text, so 4 is fetched as "4". A
  // missing or empty key, an array value and a body that is not JSON are refused.
  for (const Edit& e : {Edit{R"({"key": "FullScreenAdSessionCap", "value": 4})", 200},
                        Edit{R"({"key": "AppOpen_Ad_Active", "value": false})", 200},
                        Edit{R"({"key": "Greeting", "value": "hi"})", 200}, Edit{R"({"value": 1})", 400},
                        Edit{R"({"key": "", "value": 1})", 400}, Edit{R"({"key": "K", "value": [1]})", 400},
                        Edit{"not json", 400}}) {
    EXPECT_EQ(post(*emulator, "/dashboard/remote-config", e.body).status, e.status) << e.body;
  }
  const json served = servedValues(*emulator);
  EXPECT_EQ(served.value("FullScreenAdSessionCap", ""), "4");
  EXPECT_EQ(served.value("AppOpen_Ad_Active", ""), "false");
  EXPECT_EQ(served.value("Greeting", ""), "hi");
  // The refused edit must not leave its key behind.
  EXPECT_FALSE(served.contains("K"));
  // Read after servedValues(), which is itself a fetch, so that the comparison covers nothing but
  // the dashboard's request.
  const int fetches = emulator->requestCount("/remote-config");
  EXPECT_EQ(json::parse(get(*emulator, "/dashboard/remote-config").body, nullptr, false)["values"], served);
  EXPECT_EQ(emulator->requestCount("/remote-config"), fetches) << "the dashboard's reads are no fetches";
}

}  // namespace
