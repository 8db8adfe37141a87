// SPDX-License-Identifier: GPL-2.0-or-later
// What the browser toolchain's C++ library still lacks of C++20, given by the compiler itself.
// Included ahead of every source of the web build.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if !defined(__cpp_lib_to_chars)
namespace std {
// Reading a double as from_chars does: the C library's conversion is correctly rounded, and the
// browser's C library knows only the "C" locale.
inline from_chars_result from_chars(const char* first, const char* last, double& value)
{
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    const auto used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0) {
        return {first, errc::invalid_argument};
    }
    if (errno == ERANGE) {
        return {first + used, errc::result_out_of_range};
    }
    value = read;
    return {first + used, errc{}};
}
}  // namespace std
#endif
