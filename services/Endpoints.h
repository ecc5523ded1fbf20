#pragma once
// Where the platform services of this process answer: the base URL of the services emulator the
// app started (or was pointed at with --services). Every service client and the game's internet
// probe build their addresses from it; empty means no services (every request fails).
#include <string>

namespace services {

void setServicesBaseUrl(std::string baseUrl);
std::string servicesBaseUrl();
// The internet probe's address ({base}/probe); empty without services.
std::string probeUrl();

}  // namespace services
