// The conditions-file reader of kestrane-calc over arbitrary bytes. It either gives at least one
// condition or refuses with a UsageError naming the file; nothing else escapes. Every condition
// it gives holds finite numbers, a voltage of 30 to 150 kV and at most three filters, and its
// columns as the many-spectra csv writes them (each field quoted, quotes doubled) read back to
// the same condition.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "conditions.h"
#include "fuzzcheck.h"
#include "usageerror.h"

namespace {

namespace fs = std::filesystem;

/// A file of this process for the reader to open, removed at exit.
struct ScratchFile
{
    fs::path path;

    ScratchFile()
    {
        std::string name = (fs::temp_directory_path() / "kestrane-fuzz-XXXXXX").string();
        const int fd = mkstemp(name.data());
        fuzz::require(fd >= 0, "no scratch file");
        close(fd);
        path = name;
    }

    ~ScratchFile() { std::remove(path.c_str()); }
};

const fs::path &scratch(int which)
{
    static ScratchFile files[2];
    return files[which].path;
}

void writeFile(const fs::path &path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    fuzz::require(static_cast<bool>(out), "the scratch file cannot be written");
}

std::optional<std::vector<cli::Options>> read(const fs::path &path)
{
    try {
        return cli::readConditionsFile(path, cli::Options{});
    } catch (const cli::UsageError &error) {
        const std::string_view message = error.what();
        fuzz::require(message.starts_with(path.string()) ||
                          message.starts_with("--conditions: " + path.string()),
                      "a refusal does not name the file");
    } catch (...) {
        fuzz::require(false, "something other than a UsageError escaped");
    }
    return std::nullopt;
}

std::string quoted(const std::string &field)
{
    std::string text = "\"";
    for (char c : field) {
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return text + "\"";
}

/// File names the FILE:MM;... field cannot carry whole: the separators and line ends.
bool writable(const cli::Options &o)
{
    for (const cli::FilterOption &f : o.filters) {
        if (f.file.string().find_first_of(":;\r\n") != std::string::npos) {
            return false;
        }
    }
    return true;
}

bool same(const cli::Options &a, const cli::Options &b)
{
    if (a.filters.size() != b.filters.size()) {
        return false;
    }
    for (std::size_t k = 0; k < a.filters.size(); ++k) {
        if (a.filters[k].file != b.filters[k].file ||
            a.filters[k].thicknessMm != b.filters[k].thicknessMm) {
            return false;
        }
    }
    return a.kv == b.kv && a.angle == b.angle && a.inherentMm == b.inherentMm && a.alMm == b.alMm &&
           a.cuMm == b.cuMm && a.waveform == b.waveform && a.width == b.width &&
           a.targetHvl1Mm == b.targetHvl1Mm;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    writeFile(scratch(0), fuzz::text(data, size));
    const std::optional<std::vector<cli::Options>> conditions = read(scratch(0));
    if (!conditions) {
        return 0;
    }
    fuzz::require(!conditions->empty(), "no conditions and no refusal");

    std::string header;
    for (std::string_view column : cli::kConditionColumns) {
        header += std::string(column) + ",";
    }
    header += "target-hvl1\n";
    std::string text = header;
    std::vector<cli::Options> written;
    for (const cli::Options &o : *conditions) {
        for (double v : {o.kv, o.angle, o.inherentMm, o.alMm, o.cuMm}) {
            fuzz::require(std::isfinite(v), "a number that is not finite");
        }
        fuzz::require(o.kv >= 30 && o.kv <= 150, "a voltage outside 30 to 150 kV");
        fuzz::require(o.filters.size() <= 3, "more than three filters");
        fuzz::require(!o.targetHvl1Mm || (std::isfinite(*o.targetHvl1Mm) && *o.targetHvl1Mm > 0),
                      "a target HVL1 that is not above 0");
        if (!writable(o)) {
            continue;
        }
        for (std::string_view column : cli::kConditionColumns) {
            text += quoted(cli::conditionField(o, column)) + ",";
        }
        text += quoted(cli::conditionField(o, "target-hvl1")) + "\n";
        written.push_back(o);
    }
    if (written.empty()) {
        return 0;
    }
    writeFile(scratch(1), text);
    const std::optional<std::vector<cli::Options>> again = read(scratch(1));
    fuzz::require(again && again->size() == written.size(), "the written columns are refused");
    for (std::size_t k = 0; k < written.size(); ++k) {
        fuzz::require(same(written[k], (*again)[k]), "a condition does not read back the same");
    }
    return 0;
}
