#pragma once

#include <stdexcept>
#include <string>

namespace cli {

/// A command line or conditions file kestrane-calc refuses before computing anything (exit 2).
/// The message names the option (`--kv: ...`) or the file and line (`runs.csv line 3: ...`).
class UsageError final : public std::runtime_error
{
public:
    explicit UsageError(const std::string &message)
        : std::runtime_error(message)
    {}
};

} // namespace cli
