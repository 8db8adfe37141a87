// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the headless runner's scripts.
#include "platform/headless/script.h"

#include <array>
#include <charconv>

#include "platform/cp437.h"
#include "platform/crt.h"

namespace Headless {

namespace {

// An entry fills in either `code`, for an ordinary key, or `scan`, for an extended one, and leaves
// the other 0. `ParseScript` tells the two kinds apart by a non-zero `scan`.
struct NamedKey {
    std::string_view name;
    int code;
    int scan;
};

// Names match exactly, including case. A space needs a name because the script's words are split
// at blanks. The array size must equal the number of entries, since a spare one would have an
// empty name.
constexpr std::array<NamedKey, 30> NamedKeys = {{
    {"Enter", Crt::Key::Enter, 0},
    {"Esc", Crt::Key::Esc, 0},
    {"Backspace", Crt::Key::Backspace, 0},
    {"Tab", Crt::Key::Tab, 0},
    {"Ctrl-C", Crt::Key::CtrlC, 0},
    {"Up", 0, Crt::Key::Up},
    {"Down", 0, Crt::Key::Down},
    {"Left", 0, Crt::Key::Left},
    {"Right", 0, Crt::Key::Right},
    {"Home", 0, Crt::Key::Home},
    {"End", 0, Crt::Key::End},
    {"PgUp", 0, Crt::Key::PgUp},
    {"PgDn", 0, Crt::Key::PgDn},
    {"Ins", 0, Crt::Key::Ins},
    {"Del", 0, Crt::Key::Del},
    {"F1", 0, Crt::Key::F1},
    {"F2", 0, Crt::Key::F2},
    {"F3", 0, Crt::Key::F3},
    {"F4", 0, Crt::Key::F4},
    {"F5", 0, Crt::Key::F5},
    {"F6", 0, Crt::Key::F6},
    {"F7", 0, Crt::Key::F7},
    {"F8", 0, Crt::Key::F8},
    {"F9", 0, Crt::Key::F9},
    {"F10", 0, Crt::Key::F10},
    {"F11", 0, Crt::Key::F11},
    {"F12", 0, Crt::Key::F12},
    {"Space", ' ', 0},
    {"Blank", ' ', 0},
    {"Return", Crt::Key::Enter, 0},
}};

// Keys and waits happen in script time; a key press takes this long.
constexpr std::int64_t KeyMicros = 20000;
// How long `click` holds the button, so that a polling program has time to notice it between press
// and release.
constexpr std::int64_t ClickMicros = 100000;
// One day is 86400000 milliseconds, which still fits an int; in microseconds it no longer does, so
// the conversion is done in 64 bits.
constexpr std::int64_t MaxWaitMillis = 24LL * 3600 * 1000;

// The whole word must be a number: "-5" is accepted, while "12px", "+5" and values beyond the int
// range fail. `value` can be changed even on failure, as "12px" leaves 12 in it.
bool ParseInt(std::string_view word, int& value)
{
    const auto* end = word.data() + word.size();
    auto [ptr, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && ptr == end;
}

// The words are views into `text`, valid only as long as it lives. Runs of blanks and tabs
// separate words and never produce an empty one.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

}  // namespace

// Tries the named keys first, then takes the name as one UTF-8 character. On failure `code` and
// `scan` are left untouched.
bool KeyFromName(std::string_view name, int& code, int& scan)
{
    for (const auto& key : NamedKeys) {
        if (key.name == name) {
            code = key.code;
            scan = key.scan;
            return true;
        }
    }
    std::size_t position = 0;
    if (name.empty()) {
        return false;
    }
    const char32_t character = Cp437::DecodeUtf8(name, position);
    // The character must use up the whole name: a two-byte letter passes, but "AB" stops at 1 of 2
    // bytes and is refused.
    if (position != name.size()) {
        return false;
    }
    const int cp437 = Cp437::FromCodePoint(character);
    if (cp437 <= 0) {
        return false;
    }
    code = cp437;
    scan = 0;
    return true;
}

// Turns each line into commands stamped with a running time in microseconds from the start of the
// script. For "key a" followed by "click 10 20", the key is due at 0, move and press at 20000, and
// release at 120000. Parsing stops at the first error, and the commands read before it remain in
// the result.
ParsedScript ParseScript(std::string_view text)
{
    ParsedScript result;
    std::int64_t time = 0;
    int lineNumber = 0;
    auto fail = [&](std::string_view why) {
        result.error = "line " + std::to_string(lineNumber) + ": " + std::string(why);
    };
    // Stamps the command with the current `time`, so whether a branch advances `time` before or
    // after this call decides when the command is due.
    auto add = [&](CommandKind kind, int a = 0, int b = 0, int c = 0, std::string file = {}) {
        result.commands.push_back(Command{kind, time, a, b, c, std::move(file), lineNumber});
    };
    std::size_t start = 0;
    while (start <= text.size() && result.error.empty()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Blank lines and remarks are counted too, so the number in an error message matches the
        // text.
        ++lineNumber;
        // Accepts scripts with CRLF line ends; otherwise the last word would carry the '\r'.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const auto words = Words(line);
        if (words.empty() || words[0][0] == '#') {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        const std::string_view command = words[0];
        int x = 0;
        int y = 0;
        if (command == "key" && words.size() == 2) {
            int code = 0;
            int scan = 0;
            if (!KeyFromName(words[1], code, scan)) {
                fail("unknown key");
                break;
            }
            add(scan != 0 ? CommandKind::ExtendedKey : CommandKind::Key, scan != 0 ? scan : code);
            time += KeyMicros;
        } else if (command == "type" && line.size() > line.find("type") + 4) {
            // Skips just one separator after the word, so further blanks are typed as part of the
            // text. `find` allows for an indented line.
            const std::string_view rest = line.substr(line.find("type") + 5);
            std::size_t position = 0;
            while (position < rest.size()) {
                const int code = Cp437::FromCodePoint(Cp437::DecodeUtf8(rest, position));
                // A character with no CP437 code is typed as '?', whereas `key` treats it as an
                // error.
                add(CommandKind::Key, code < 0 ? '?' : code);
                time += KeyMicros;
            }
        } else if (command == "move" && words.size() == 3 && ParseInt(words[1], x) && ParseInt(words[2], y)) {
            add(CommandKind::Move, x, y);
        } else if (command == "down" && words.size() == 1) {
            add(CommandKind::Down);
        } else if (command == "up" && words.size() == 1) {
            add(CommandKind::Up);
        } else if (command == "click" && words.size() == 3 && ParseInt(words[1], x) && ParseInt(words[2], y)) {
            add(CommandKind::Move, x, y);
            add(CommandKind::Down);
            time += ClickMicros;
            add(CommandKind::Up);
        } else if (command == "wait" && words.size() == 2 && ParseInt(words[1], x) && x >= 0 && x <= MaxWaitMillis) {
            // Time moves first, so the command falls due when the pause is over. A final "wait
            // 5000" thus keeps the run alive for five seconds before the one-second end countdown
            // begins.
            time += static_cast<std::int64_t>(x) * 1000;
            add(CommandKind::Wait);
        } else if (command == "shot" && words.size() >= 2) {
            add(CommandKind::Shot, 0, 0, 0, std::string(line.substr(line.find(words[1]))));
        } else if (command == "read" && words.size() == 4 && ParseInt(words[1], x) && ParseInt(words[2], y)) {
            int count = 0;
            if (!ParseInt(words[3], count) || count < 0 || count > 640) {
                fail("bad count");
                break;
            }
            add(CommandKind::Read, x, y, count);
        } else if (command == "row" && words.size() == 2 && ParseInt(words[1], x) && x >= 1 && x <= 25) {
            // The condition's range of 1 to 25 matters here, because `TextRow` computes a cell
            // index from the row unchecked.
            add(CommandKind::Row, x);
        } else if (command == "pixel" && words.size() == 3 && ParseInt(words[1], x) && ParseInt(words[2], y)) {
            // Coordinates may lie off the screen; `Execute` handles that when it answers.
            add(CommandKind::Pixel, x, y);
        } else {
            // Also reached when a known command has the wrong number of words or an argument its
            // condition refuses, such as "wait -1". The quoted line is cut to 60 bytes.
            fail("cannot read '" + std::string(line.substr(0, 60)) + "'");
            break;
        }
        if (end == text.size()) {
            break;
        }
    }
    return result;
}

}  // namespace Headless
