#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzz {

/// Stops the run as a crash when an invariant does not hold, so that libFuzzer keeps the input.
inline void require(bool condition, std::string_view what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %.*s\n", static_cast<int>(what.size()),
                     what.data());
        std::abort();
    }
}

/// The input bytes as text.
inline std::string_view text(const unsigned char *data, std::size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

} // namespace fuzz
