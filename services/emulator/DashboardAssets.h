#pragma once
// The services dashboard's files (services/emulator/dashboard: the page, its style and script),
// compiled into the program so that an installed or copied binary serves them as the tree has them.
#include <string_view>
#include <vector>

namespace services {

struct DashboardAsset {
  const char* path;         // "/", "/dashboard.css", "/dashboard.js"
  const char* contentType;  // with its charset
  std::string_view body;
};

const std::vector<DashboardAsset>& dashboardAssets();

}  // namespace services
