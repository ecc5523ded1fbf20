/*
 * Ties the free functions and tasks to whichever runtime is current: the system is looked up on
 * each call, so no pointer to it is kept here. install() builds the client's settings, and
 * beginFrame() updates the client before draining the queue, so continuations of a task that ends
 * in the update run in the same frame.
 */
#include "services/remote_config/RemoteConfigSystem.h"

#include <cassert>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Web.h"

namespace services::remote_config {
namespace {

RemoteConfigSystem& currentSystem() {
  auto* system = eng::Runtime::current().findSystem<RemoteConfigSystem>();
  assert(system && "remote config is not installed: call services::remote_config::install() at start-up");
  return *system;
}

}  // namespace

void postToMainThread(std::function<void()> work) { currentSystem().post(std::move(work)); }

void logContinuationFailure(const std::exception_ptr& error) {
  std::string message = "unknown exception";
  try {
    // An exception_ptr can only be inspected by rethrowing it; a thrown value not derived from
    // std::exception keeps the default text.
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  eng::Log::write("Remote config: exception in a task continuation: " + message);
}

RemoteConfig& RemoteConfig::defaultInstance() { return currentSystem().client(); }

void RemoteConfigSystem::beginFrame() {
  client_.update();
  while (!queue_.empty()) {
    // Moved out and popped before it runs, because the work may append to this same queue.
    auto work = std::move(queue_.front());
    queue_.pop_front();
    try {
      work();
    } catch (...) {  // continuations catch their own; this is for other queued work
      logContinuationFailure(std::current_exception());
    }
  }
}

void RemoteConfigSystem::reset() {
  // Clearing after the restart also drops whatever the restart itself queues.
  client_.restart();
  queue_.clear();
}

void install(eng::Runtime& runtime, const std::string& baseUrl, RemoteConfig::Transport transport) {
  if (auto* existing = runtime.findSystem<RemoteConfigSystem>()) {
    existing->client().setBaseUrl(baseUrl);
    return;
  }
  RemoteConfig::Settings settings;
  settings.baseUrl = baseUrl;
  settings.transport = std::move(transport);
  if (!runtime.options().dataDir.empty())
    settings.storeFile = runtime.options().dataDir / kActivatedValuesFile;
  runtime.addSystem<RemoteConfigSystem>(std::move(settings));
}

void install(eng::Runtime& runtime, const std::string& baseUrl) {
  install(runtime, baseUrl,
          [](const std::string& url, float timeoutSeconds) { return eng::Web::get(url, timeoutSeconds); });
}

}  // namespace services::remote_config
