/*
 * Scans a log line once, copying plain characters and consuming the tags it knows. readTag()
 * recognises a tag at a '<', parseColor() turns its value into RGB, and render() keeps the open
 * colours and bold depth to emit escapes. Both public functions share render(), so they agree on
 * what counts as a tag; stripping just skips the styling.
 */
#include "engine/core/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace eng {
namespace {

enum class TagKind { None, ColorOpen, ColorClose, BoldOpen, BoldClose, Other };

// value is a view into the scanned text, so a Tag must not outlive it.
struct Tag {
  TagKind kind = TagKind::None;
  std::size_t length = 0;  // of the whole tag, '<' to '>'
  std::string_view value;  // the colour of <color=…>
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters of b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The tag starting at text[0] == '<', if it is one of ours.
Tag readTag(std::string_view text) {
  const auto end = text.find('>');
  // A '>' more than 40 characters on is taken as unrelated, so a stray '<' stays text. The default
  // Tag returned has kind None.
  if (end == std::string_view::npos || end > 40) return {};
  const std::string_view body = text.substr(1, end - 1);
  Tag tag;
  // For "<color=#ff8800>" the '>' is at index 14, so length is 15 and value becomes "#ff8800". Tag
  // names are matched case-sensitively, unlike colour names.
  tag.length = end + 1;
  if (body.rfind("color=", 0) == 0 && body.size() > 6) {
    tag.kind = TagKind::ColorOpen;
    tag.value = body.substr(6);
    // Accepts the quoted form too: <color="red"> gives red. The size check keeps a lone quote from
    // counting as both ends.
    if (tag.value.size() >= 2 && tag.value.front() == '"' && tag.value.back() == '"')
      tag.value = tag.value.substr(1, tag.value.size() - 2);
  } else if (body == "/color") {
    tag.kind = TagKind::ColorClose;
  } else if (body == "b") {
    tag.kind = TagKind::BoldOpen;
  } else if (body == "/b") {
    tag.kind = TagKind::BoldClose;
  } else if (body == "i" || body == "/i" || body == "/size" ||
             (body.rfind("size=", 0) == 0 && body.size() > 5)) {
    tag.kind = TagKind::Other;
  } else {
    return {};
  }
  return tag;
}

struct Rgb {
  int r, g, b;
};

// Returns false and leaves out untouched when name is neither a listed colour nor # with 6 or 8
// digits.
bool parseColor(std::string_view name, Rgb& out) {
  struct Named {
    std::string_view name;
    Rgb rgb;
  };
  static constexpr std::array<Named, 14> kNamed{{{"black", {0, 0, 0}},
                                                 {"white", {255, 255, 255}},
                                                 {"red", {255, 64, 64}},
                                                 {"green", {64, 200, 64}},
                                                 {"blue", {80, 120, 255}},
                                                 {"yellow", {240, 220, 40}},
                                                 {"cyan", {40, 220, 220}},
                                                 {"magenta", {220, 60, 220}},
                                                 {"orange", {255, 165, 0}},
                                                 {"grey", {160, 160, 160}},
                                                 {"gray", {160, 160, 160}},
                                                 {"lime", {0, 255, 0}},
                                                 {"purple", {170, 80, 200}},
                                                 {"brown", {165, 100, 40}}}};
  for (const auto& n : kNamed)
    if (equalsIgnoreCase(n.name, name)) {
      out = n.rgb;
      return true;
    }
  // "#ff8800" gives 255, 136, 0. In the nine-character form the last two characters are ignored,
  // not even checked as hex.
  if (name.size() == 7 || name.size() == 9) {
    if (name[0] != '#') return false;
    unsigned v[3];
    for (int i = 0; i < 3; ++i) {
      const std::string hex(name.substr(1 + 2 * i, 2));
      // Checked before std::stoul, which would throw on a pair with no digits and accept one such
      // as "4g" as 4.
      if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
          !std::isxdigit(static_cast<unsigned char>(hex[1])))
        return false;
      v[i] = static_cast<unsigned>(std::stoul(hex, nullptr, 16));
    }
    out = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])};
    return true;
  }
  return false;
}

std::string render(std::string_view text, bool ansi) {
  std::string out;
  out.reserve(text.size());
  std::vector<Rgb> colors;  // the open <color> tags, innermost last
  int bold = 0;
  bool styled = false;
  // Resets, then re-emits the whole current style, so closing an inner tag brings back the outer
  // one. In "<b>a<color=red>b</color>c</b>" the c is bold again without colour.
  auto applyStyle = [&] {
    out += "\x1b[0m";
    if (bold > 0) out += "\x1b[1m";
    if (!colors.empty()) {
      // The longest sequence, with three 3-digit numbers, takes 19 characters plus the terminator.
      char buf[32];
      std::snprintf(buf, sizeof buf, "\x1b[38;2;%d;%d;%dm", colors.back().r, colors.back().g,
                    colors.back().b);
      out += buf;
    }
    styled = true;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      const Tag tag = readTag(text.substr(i));
      if (tag.kind != TagKind::None) {
        if (ansi) {
          switch (tag.kind) {
            case TagKind::ColorOpen: {
              Rgb rgb{};
              // An unknown colour is still pushed, as a copy of the enclosing one or white, so
              // that its closing tag pops its own entry and not the outer colour.
              colors.push_back(
                  parseColor(tag.value, rgb) ? rgb : (colors.empty() ? Rgb{255, 255, 255} : colors.back()));
              applyStyle();
              break;
            }
            case TagKind::ColorClose:
              // A close without an open is harmless: the stack is left empty here, and bold is
              // held at zero below.
              if (!colors.empty()) colors.pop_back();
              applyStyle();
              break;
            case TagKind::BoldOpen:
              ++bold;
              applyStyle();
              break;
            case TagKind::BoldClose:
              bold = std::max(0, bold - 1);
              applyStyle();
              break;
            // Italic and size tags produce no escape but are still removed from the text.
            default:
              break;
          }
        }
        i += tag.length;
        continue;
      }
    }
    // Also reached by a '<' that starts no known tag, which is copied like any other character.
    out += text[i++];
  }
  // Covers tags left open. Text that set no style gets no escapes at all.
  if (styled) out += "\x1b[0m";
  return out;
}

}  // namespace

std::string stripRichText(std::string_view text) { return render(text, false); }

std::string richTextToAnsi(std::string_view text) { return render(text, true); }

}  // namespace eng
