// SPDX-License-Identifier: GPL-2.0-or-later
// The X compose table the window's input method reads, cut to the characters of code page 437.
#include "platform/sdl/compose_table.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <langinfo.h>
#include <locale.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace ComposeTable {

namespace {

/// The whole of a small file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? std::nullopt : std::optional<std::string>(std::move(text));
}

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string_view TrimmedLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

bool IsOctal(char ch) { return ch >= '0' && ch <= '7'; }

/// The string result of a table line (after the colon), its escapes decoded; nothing when the
/// line has no string result or the string does not end.
std::optional<std::string> ResultString(std::string_view afterColon)
{
    std::string_view rest = TrimmedLeft(afterColon);
    if (rest.empty() || rest.front() != '"') {
        return std::nullopt;
    }
    std::string result;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char ch = rest[i];
        if (ch == '"') {
            return result;
        }
        if (ch != '\\' || i + 1 == rest.size()) {
            result += ch;
            continue;
        }
        const char next = rest[++i];
        if (IsOctal(next)) {
            int value = 0;
            for (int digits = 0; digits < 3 && i < rest.size() && IsOctal(rest[i]); ++digits, ++i) {
                value = value * 8 + (rest[i] - '0');
            }
            --i;
            result += static_cast<char>(value);
        } else if ((next == 'x' || next == 'X') && i + 1 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1]))) {
            int value = 0;
            for (int digits = 0; digits < 2 && i + 1 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])); ++digits) {
                const char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(rest[++i])));
                value = value * 16 + (digit <= '9' ? digit - '0' : digit - 'a' + 10);
            }
            result += static_cast<char>(value);
        } else if (next == 'n') {
            result += '\n';
        } else if (next == 'r') {
            result += '\r';
        } else if (next == 't') {
            result += '\t';
        } else {
            result += next;  // \" and \\ and any other escaped character
        }
    }
    return std::nullopt;
}

/// The position of the colon between a line's key sequence and its result, outside <keysym>.
std::size_t SeparatorOf(std::string_view line)
{
    bool inKeysym = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '<') {
            inKeysym = true;
        } else if (line[i] == '>') {
            inKeysym = false;
        } else if (line[i] == ':' && !inKeysym) {
            return i;
        } else if (line[i] == '"' || line[i] == '#') {
            break;
        }
    }
    return std::string_view::npos;
}

/// Whether `text` is exactly one character that code page 437 has.
bool IsOneShowableCharacter(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    std::size_t position = 0;
    const char32_t codePoint = Cp437::DecodeUtf8(text, position);
    return position == text.size() && codePoint != U'\uFFFD' && codePoint != 0 && Cp437::FromCodePoint(codePoint) > 0;
}

/// "de_DE.utf8@euro" → "de_DE", "utf8", "@euro".
struct LocaleName {
    std::string_view language;
    std::string_view codeset;
    std::string_view modifier;
};

LocaleName SplitLocale(std::string_view locale)
{
    LocaleName name;
    const std::size_t at = locale.find('@');
    if (at != std::string_view::npos) {
        name.modifier = locale.substr(at);
        locale = locale.substr(0, at);
    }
    const std::size_t dot = locale.find('.');
    name.language = locale.substr(0, dot);
    if (dot != std::string_view::npos) {
        name.codeset = locale.substr(dot + 1);
    }
    return name;
}

bool IsUtf8Codeset(std::string_view codeset)
{
    std::string plain;
    for (const char ch : codeset) {
        if (ch != '-' && ch != '_') {
            plain += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    return plain == "utf8";
}

/// Whether `locale` is installed here with UTF-8 characters: a name the system cannot load
/// leaves the program, and Xlib, in the C locale, whose table is another.
bool IsInstalledUtf8Locale(const std::string& locale)
{
    const locale_t probe = newlocale(LC_CTYPE_MASK, locale.c_str(), static_cast<locale_t>(nullptr));
    if (probe == static_cast<locale_t>(nullptr)) {
        return false;
    }
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, probe)) == "UTF-8";
    freelocale(probe);
    return utf8;
}

/// The locale name Xlib will use: the first of LC_ALL, LC_CTYPE and LANG that is set.
std::string_view LocaleFromEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace

std::optional<std::string> KeepShowable(std::string_view table)
{
    std::string kept;
    while (!table.empty()) {
        const std::size_t end = table.find('\n');
        const std::string_view line = table.substr(0, end);
        table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);

        const std::string_view body = TrimmedLeft(line);
        if (body.empty() || body.front() == '#') {
            continue;
        }
        if (body.rfind("include", 0) == 0 && TrimmedLeft(body.substr(7)).rfind('"', 0) == 0) {
            return std::nullopt;
        }
        const std::size_t colon = SeparatorOf(body);
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view afterColon = body.substr(colon + 1);
        const std::optional<std::string> result = ResultString(afterColon);
        const bool keysymOnly = !result && TrimmedLeft(afterColon).rfind('"', 0) != 0;
        if (keysymOnly || (result && IsOneShowableCharacter(*result))) {
            kept.append(line);
            kept += '\n';
        }
    }
    return kept;
}

std::string SystemTableFor(std::string_view locale, const std::string& localeRoot)
{
    const LocaleName name = SplitLocale(locale);
    if (name.language.empty() || !IsUtf8Codeset(name.codeset)) {
        return {};
    }
    const std::string exact(locale);
    const std::string normal = std::string(name.language) + ".UTF-8" + std::string(name.modifier);
    const std::optional<std::string> directory = ReadWholeFile(localeRoot + "/compose.dir");
    if (!directory) {
        return {};
    }
    // Each line: a table file (relative to the root, perhaps with a trailing colon), blanks, a
    // full locale name. The first line naming the locale counts.
    std::string_view lines = *directory;
    std::string normalMatch;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const std::size_t gap = line.find_first_of(" \t");
        if (gap == std::string_view::npos) {
            continue;
        }
        std::string_view file = line.substr(0, gap);
        if (!file.empty() && file.back() == ':') {
            file.remove_suffix(1);
        }
        std::string_view entry = TrimmedLeft(line.substr(gap));
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t' || entry.back() == '\r')) {
            entry.remove_suffix(1);
        }
        if (file.empty() || file.find("..") != std::string_view::npos) {
            continue;
        }
        if (entry == exact) {
            return localeRoot + "/" + std::string(file);
        }
        if (entry == normal && normalMatch.empty()) {
            normalMatch = localeRoot + "/" + std::string(file);
        }
    }
    return normalMatch;
}

void UseShowableTable()
{
    if (std::getenv("XCOMPOSEFILE") != nullptr) {
        return;  // the user's own choice
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        struct stat info {};
        if (stat((std::string(home) + "/.XCompose").c_str(), &info) == 0) {
            return;  // Xlib reads the user's own table
        }
    }
    const std::string locale(LocaleFromEnvironment());
    if (!IsInstalledUtf8Locale(locale)) {
        return;
    }
    const std::string system = SystemTableFor(locale);
    if (system.empty()) {
        return;
    }
    const std::optional<std::string> table = ReadWholeFile(system);
    if (!table) {
        return;
    }
    const std::optional<std::string> showable = KeepShowable(*table);
    if (!showable || showable->empty()) {
        return;
    }
    // The table lives in memory for the life of the process; Xlib opens it by this name.
    const int fd = memfd_create("qx-atomik-compose", MFD_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (!WriteAll(fd, *showable)) {
        close(fd);
        return;
    }
    setenv("XCOMPOSEFILE", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1);
}

}  // namespace ComposeTable
