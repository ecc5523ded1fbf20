#pragma once
// Reading JSON that comes from outside the program: files, network answers, stored caches,
// request bodies. Every reader parses through here, so that a hostile document (huge, or nested
// deep enough that walking, dumping or destroying its tree would overflow the stack) is refused
// before a tree is built, exactly as a malformed one is: the caller sees "not valid JSON" and
// logs the line it logs for malformed text.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace eng {

struct JsonLimits {
  std::size_t maxBytes = std::size_t{4} << 20;  // of the text
  int maxDepth = 64;                            // arrays and objects open at once
};

// Parses text as one JSON document into out. False, with out discarded, when the text is not
// valid JSON, is longer than limits.maxBytes or nests arrays and objects deeper than
// limits.maxDepth (a document with a top-level object holding an array has depth 2). The depth
// is checked while parsing, so no tree deeper than the limit ever exists. Never throws.
bool parseJson(std::string_view text, nlohmann::json& out, const JsonLimits& limits = {});
bool parseJson(std::string_view text, nlohmann::ordered_json& out, const JsonLimits& limits = {});

enum class JsonFileResult {
  Ok,
  Unreadable,  // missing, not a regular file, or a read error
  Invalid,     // read, but not valid JSON within the limits (a file over maxBytes included)
};

// Reads a regular file and parses it as above. At most maxBytes + 1 bytes are ever read, so a
// device or a named pipe in place of the file cannot exhaust memory. On Unreadable, `why` says
// what failed ("No such file or directory", "not a regular file").
JsonFileResult readJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& why,
                            const JsonLimits& limits = {});

}  // namespace eng
