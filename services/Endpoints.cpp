/*
 * Keeps one process-wide base URL behind a mutex; readers get a copy, so a later change can't
 * touch a string already handed out.
 */
#include "services/Endpoints.h"

#include <mutex>

namespace services {
namespace {
std::mutex g_mutex;
std::string g_baseUrl;
}  // namespace

void setServicesBaseUrl(std::string baseUrl) {
  std::lock_guard lock(g_mutex);
  g_baseUrl = std::move(baseUrl);
}

std::string servicesBaseUrl() {
  std::lock_guard lock(g_mutex);
  return g_baseUrl;
}

std::string probeUrl() {
  const std::string base = servicesBaseUrl();
  return base.empty() ? std::string() : base + "/probe";
}

}  // namespace services
