#pragma once
// Reading a file a person named (on the command line, in a script): it must be a regular file
// of bounded size, so that a directory, a device such as /dev/zero or a named pipe in its place
// is refused at once instead of blocking or reading without end.
#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

// Reads the whole of a regular file of at most maxBytes into text. False, with why set to one
// phrase ("No such file or directory", "is a directory", "is not a regular file", "is larger
// than 4 MiB") and text untouched, when it cannot. Never blocks on a pipe or a device, and never
// reads more than maxBytes + 1 bytes.
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& text,
                     std::string& why);

// "4 MiB", "512 KiB", "100 bytes": a byte count as the messages above spell it.
std::string byteSizeText(std::size_t bytes);

}  // namespace eng
