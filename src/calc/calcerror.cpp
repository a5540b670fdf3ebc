#include "calcerror.h"

namespace calc {

namespace {

std::string compose(const std::string &file, int line, const std::string &detail)
{
    std::string text;
    if (!file.empty()) {
        text += file;
        if (line > 0) {
            text += ":" + std::to_string(line);
        }
        text += ": ";
    }
    return text + detail;
}

} // namespace

CalcError::CalcError(ErrorKind kind, std::string file, int line, const std::string &detail)
    : std::runtime_error(compose(file, line, detail))
    , m_kind(kind)
    , m_file(std::move(file))
    , m_line(line)
    , m_detail(detail)
{}

} // namespace calc
