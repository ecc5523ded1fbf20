// Web requests against a small HTTP server on 127.0.0.1 (nothing leaves the loopback range):
// answers, error statuses, time-outs, refused connections, cookies, abort, restart, URL schemes;
// and the device's reachability.
#include <gmock/gmock.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/Web.h"
#include "engine/platform/WebSystem.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::NetworkReachability;
using eng::Web;
using eng::WebRequest;
using Result = eng::WebResponse::Result;
using ::testing::HasSubstr;

// A loopback server on a free port, on its own threads. "/slow" holds its answer until release()
// (or the server's end), so a time-out or an abort never waits for a sleeping handler.
class LocalServer {
 public:
  LocalServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Answer", "42");
      res.set_content("hello body", "text/plain");
    });
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      postedBody_ = req.body;
      postedType_ = req.get_header_value("Content-Type");
      res.set_content("got " + std::to_string(req.body.size()), "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      releasedCv_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; });
      res.set_content("late", "text/plain");
    });
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("error page", "text/plain");
    });
    server_.Get("/set-cookie", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("Set-Cookie", "session=abc123; Path=/");
      res.set_content("set", "text/plain");
    });
    server_.Get("/cookie", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Cookie"), "text/plain");
    });
    // A server that simulates its delays: answers at once, announcing the delay of the path.
    server_.Get(R"(/delay/([0-9.]+))", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        clockHeader_ = req.get_header_value(eng::kSimulatedClockHeader);
      }
      res.set_header(eng::kSimulatedDelayHeader, req.matches[1].str());
      res.set_content("delayed " + req.matches[1].str(), "text/plain");
    });
    server_.Get("/to-hello",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1:9/x");
    });
    server_.set_tcp_nodelay(true);                  // no 40 ms wait between a reply's header and body writes
    port_ = server_.bind_to_any_port("127.0.0.1");  // listening from here on: requests queue
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }

  ~LocalServer() {
    release();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void release() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    releasedCv_.notify_all();
  }

  std::pair<std::string, std::string> posted() {
    std::lock_guard lock(mutex_);
    return {postedBody_, postedType_};
  }
  // The Simulated-Clock header of the last /delay request ("" without one).
  std::string clockHeader() {
    std::lock_guard lock(mutex_);
    return clockHeader_;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable releasedCv_;
  bool released_ = false;
  std::string postedBody_, postedType_, clockHeader_;
};

class WebTest : public gbtest::RuntimeTest {
 protected:
  eng::WebSystem& web() { return rt().system<eng::WebSystem>(); }

  // Steps frames until the request is done, waiting between frames for network activity; the
  // bound only matters when something is broken.
  bool finish(const std::shared_ptr<WebRequest>& request, int maxFrames = 400) {
    for (int i = 0; i < maxFrames && !request->isDone(); ++i) {
      web().waitForActivity(25);
      step();
    }
    return request->isDone();
  }
};

class WebThreads : public WebTest {
 protected:
  LocalServer server;
};

TEST_F(WebThreads, GetCompletesOnLaterFramesWithBodyStatusAndLowerCaseHeaders) {
  auto request = Web::get(server.url("/hello"), 5);
  EXPECT_FALSE(request->isDone()) << "a request is advanced by the frames, not when it starts";
  EXPECT_EQ(web().activeCount(), 1);

  ASSERT_TRUE(finish(request));
  const auto& r = request->response();
  EXPECT_EQ(r.result, Result::Success);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello body");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.headers.at("x-answer"), "42");
  EXPECT_EQ(r.headers.at("content-type"), "text/plain");
  EXPECT_FALSE(r.headers.contains("X-Answer"));
  EXPECT_EQ(request->url(), server.url("/hello"));
  EXPECT_EQ(web().activeCount(), 0);
}

TEST_F(WebThreads, FollowsRedirectsOverHttpOnly) {
  auto followed = Web::get(server.url("/to-hello"), 5);
  ASSERT_TRUE(finish(followed));
  EXPECT_EQ(followed->response().result, Result::Success);
  EXPECT_EQ(followed->response().body, "hello body");
  EXPECT_EQ(followed->response().headers.at("x-answer"), "42") << "the final answer's headers";

  for (const char* path : {"/to-file", "/to-ftp"}) {
    SCOPED_TRACE(path);
    auto request = Web::get(server.url(path), 5);
    ASSERT_TRUE(finish(request));
    EXPECT_EQ(request->response().result, Result::ConnectionError);
    EXPECT_EQ(request->response().error, "Unsupported URL");
    EXPECT_EQ(request->response().body, "") << "a redirect must not read a local file";
  }
}

TEST_F(WebThreads, PostSendsBodyAndContentType) {
  const std::string body(4000, 'x');  // large enough that a client might pause for "100 Continue"
  auto request = Web::post(server.url("/echo"), body, "application/json", 5);
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request->response().result, Result::Success);
  EXPECT_EQ(request->response().body, "got 4000");
  const auto [gotBody, gotType] = server.posted();
  EXPECT_EQ(gotBody, body);
  EXPECT_EQ(gotType, "application/json");
}

TEST_F(WebThreads, AnswerOutsideTwoHundredsIsProtocolErrorWithStatusLine) {
  struct Case {
    int status;
    const char* line;
  };
  for (const Case& c : {Case{500, "HTTP/1.1 500 Internal Server Error"}, Case{404, "HTTP/1.1 404 Not Found"},
                        Case{302, "HTTP/1.1 302 Found"}}) {
    SCOPED_TRACE(c.status);
    auto request = Web::get(server.url("/status/" + std::to_string(c.status)), 5);
    ASSERT_TRUE(finish(request));
    const auto& r = request->response();
    EXPECT_EQ(r.result, Result::ProtocolError);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error, c.line);
    EXPECT_EQ(r.body, "error page") << "the answer's body is kept";
  }
}

TEST_F(WebThreads, TotalTimeOutEndsAsConnectionError) {
  auto request = Web::get(server.url("/slow"), 0.2f);  // the only wall-clock wait of these tests
  ASSERT_TRUE(finish(request));
  const auto& r = request->response();
  EXPECT_EQ(r.result, Result::ConnectionError);
  EXPECT_EQ(r.error, "Request timeout");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(web().activeCount(), 0);
}

TEST_F(WebThreads, CookieOfOneAnswerIsSentWithTheNextRequestUntilCleared) {
  ASSERT_TRUE(finish(Web::get(server.url("/set-cookie"), 5)));
  auto sent = Web::get(server.url("/cookie"), 5);
  ASSERT_TRUE(finish(sent));
  EXPECT_EQ(sent->response().body, "session=abc123");

  Web::clearCookieCache();
  auto afterClear = Web::get(server.url("/cookie"), 5);
  ASSERT_TRUE(finish(afterClear));
  EXPECT_EQ(afterClear->response().result, Result::Success);
  EXPECT_EQ(afterClear->response().body, "");

  // A restarted app starts with no cookies either.
  ASSERT_TRUE(finish(Web::get(server.url("/set-cookie"), 5)));
  restart();
  auto afterRestart = Web::get(server.url("/cookie"), 5);
  ASSERT_TRUE(finish(afterRestart));
  EXPECT_EQ(afterRestart->response().body, "");
}

TEST_F(WebThreads, AbortEndsTheRequestAtOnceAndIsFinal) {
  web().setSimulatedLatency(0.5, 0.5);  // no answer is due before the abort
  auto request = Web::get(server.url("/slow"), 5);
  auto other = Web::get(server.url("/hello"), 5);
  step(3);
  request->abort();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->response().result, Result::ConnectionError);
  EXPECT_EQ(request->response().error, "Request aborted");

  server.release();
  ASSERT_TRUE(finish(other)) << "aborting one request leaves the others running";
  step(5);
  EXPECT_EQ(request->response().error, "Request aborted") << "a late answer changes nothing";
  EXPECT_EQ(other->response().result, Result::Success);
  other->abort();
  EXPECT_EQ(other->response().result, Result::Success) << "abort after completion does nothing";
  EXPECT_EQ(web().activeCount(), 0);
}

TEST_F(WebThreads, RestartAbortsRequestsInProgress) {
  web().setSimulatedLatency(0.5, 0.5);  // no answer is due before the restart
  auto request = Web::get(server.url("/slow"), 5);
  step(2);
  restart();
  EXPECT_TRUE(request->isDone());
  EXPECT_EQ(request->response().error, "Request aborted");
  EXPECT_EQ(web().activeCount(), 0);
}

// Simulated timing: an answer that came back over loopback at once is handed over at its due time
// on the runtime's clock (round trip plus announced delay, or the time-out), in due order.
TEST_F(WebThreads, SimulatedAnswersAreHandedOverAtTheirDueTimeInTheOrderTheyFallDue) {
  web().setSimulatedLatency(0.1, 0.1);
  const struct {
    const char* path;
    float timeout;
    double dueAt;  // seconds after the start
    const char* error;
  } cases[] = {
      {"/delay/0.3", 5, 0.4, ""},
      {"/hello", 5, 0.1, ""},
      {"/delay/10", 0.5f, 0.5, "Request timeout"},  // announced beyond the time-out
      {"/delay/0.1", 0.0625f, 0.0625,
       "Request timeout"},  // the time-out before the round trip: no answer needed
  };
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const auto& c : cases) requests.push_back(Web::get(server.url(c.path), c.timeout));
  std::vector<double> doneAt(requests.size(), -1);
  std::vector<size_t> order;
  for (int frame = 0; frame < 60; ++frame) {
    web().waitForActivity(25);  // every exchange is over in wall time long before it is due
    step();
    for (size_t i = 0; i < requests.size(); ++i)
      if (requests[i]->isDone() && doneAt[i] < 0) {
        doneAt[i] = rt().clock().realtime;
        order.push_back(i);
      }
  }
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    // The first frame whose time reaches the due time delivers it.
    EXPECT_GE(doneAt[i], cases[i].dueAt - 1e-9);
    EXPECT_LT(doneAt[i], cases[i].dueAt + kDt);
    EXPECT_EQ(requests[i]->response().error, cases[i].error);
    EXPECT_EQ(requests[i]->response().result, *cases[i].error ? Result::ConnectionError : Result::Success);
  }
  EXPECT_EQ(order, (std::vector<size_t>{3, 1, 0, 2}));
  EXPECT_EQ(requests[0]->response().body, "delayed 0.3");
  EXPECT_FALSE(server.clockHeader().empty()) << "each request tells the simulation's calendar";
  EXPECT_EQ(web().activeCount(), 0);
}

TEST_F(WebThreads, TheSameSeedDrawsTheSameRoundTrips) {
  // Two runs of the same three requests: the frames they complete on repeat exactly.
  std::vector<int64_t> frames[2];
  for (auto& run : frames) {
    restart();  // the round trips are drawn again from the seed
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 3; ++i) requests.push_back(Web::get(server.url("/hello"), 5));
    for (auto& r : requests) {
      ASSERT_TRUE(finish(r));
      run.push_back(rt().clock().frameCount);
    }
  }
  EXPECT_EQ(frames[0], frames[1]);
}

TEST_F(WebThreads, RealTimeRequestsCompleteWhenTheirTransferEnds) {
  web().setSimulatedTiming(false);
  auto request = Web::get(server.url("/delay/10"), 0.5f);
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request->response().result, Result::Success) << "an announced delay means nothing in real time";
  EXPECT_LT(rt().clock().realtime, 0.5);
  EXPECT_EQ(server.clockHeader(), "") << "no simulated clock to tell";
}

TEST_F(WebThreads, PostNobodyHoldsStillRunsToItsEnd) {
  Web::post(server.url("/echo"), "fire and forget", "text/plain", 5);
  for (int i = 0; i < 400 && web().activeCount() > 0; ++i) {
    web().waitForActivity(25);
    step();
  }
  EXPECT_EQ(web().activeCount(), 0);
  EXPECT_EQ(server.posted().first, "fire and forget");
}

TEST_F(WebThreads, ReachabilityIsOnlyReportedAndBlocksNoRequest) {
  Web::setReachability(NetworkReachability::NotReachable);
  auto request = Web::get(server.url("/hello"), 5);
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request->response().result, Result::Success);
}

TEST_F(WebTest, RefusedConnectionIsConnectionError) {
  // A port that was free a moment ago and has no listener now.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  const int port = ntohs(addr.sin_port);
  ::close(fd);

  auto request = Web::get("http://127.0.0.1:" + std::to_string(port) + "/", 5);
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(request->response().result, Result::ConnectionError);
  EXPECT_EQ(request->response().error, "Cannot connect to destination host");
  EXPECT_EQ(request->response().status, 0);
}

TEST_F(WebTest, OnlyHttpUrlsAreFetched) {
  for (const char* url :
       {"file:///etc/passwd", "FILE:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
        "dict://127.0.0.1/", "127.0.0.1:80/x", "", "httpx://127.0.0.1/", "javascript:x"}) {
    SCOPED_TRACE(url);
    auto request = Web::get(url, 1);
    EXPECT_TRUE(request->isDone()) << "refused at once";
    EXPECT_EQ(request->response().result, Result::ConnectionError);
    EXPECT_EQ(request->response().error, "Unsupported URL");
    EXPECT_EQ(request->response().body, "");
    auto posted = Web::post(url, "data", "text/plain", 1);
    EXPECT_EQ(posted->response().error, "Unsupported URL");
    posted->abort();  // harmless
  }
  EXPECT_EQ(web().activeCount(), 0);
}

TEST_F(WebTest, ReachabilityIsTheHostsUntilSetAndSurvivesRestart) {
  const auto host = eng::WebSystem::hostReachability();
  EXPECT_NE(host, NetworkReachability::ReachableViaCarrierDataNetwork) << "a host reports no carrier data";
  EXPECT_EQ(Web::reachability(), host);

  for (auto value : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
                     NetworkReachability::ReachableViaLocalAreaNetwork}) {
    Web::setReachability(value);
    EXPECT_EQ(Web::reachability(), value);
  }
  Web::setReachability(NetworkReachability::NotReachable);
  restart();
  EXPECT_EQ(Web::reachability(), NetworkReachability::NotReachable) << "the device's network, not the app's";
  web().clearReachabilityOverride();
  EXPECT_EQ(Web::reachability(), host);
}

}  // namespace
