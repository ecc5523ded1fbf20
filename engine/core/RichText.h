#pragma once
// The rich-text tags log lines carry (<color=Green>…</color>, <color=#ff8800>…</color>, <b>…</b>,
// <i>…</i>, <size=N>…</size>): rendered as ANSI escapes for a terminal, or stripped for a reader
// that shows plain text. Anything that is not one of these tags is kept as written, so a line with
// a stray '<' loses nothing.
#include <string>
#include <string_view>

namespace eng {

std::string stripRichText(std::string_view text);

// Colours and bold as ANSI SGR sequences; every line ends with the attributes reset when it set any.
std::string richTextToAnsi(std::string_view text);

}  // namespace eng
