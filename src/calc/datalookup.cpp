/*
 * Finds the data files the calculation reads and chooses where its result file goes. `dataFolders`
 * builds an ordered search list without duplicates from the program's own location and the XDG
 * variables. `findDataFile`, `findMaterialFile` and `materialFolder` walk that list in order, and
 * the first hit wins. A miss throws `CalcError`, whose detail names each folder looked in as
 * `describe` words it. Filesystem errors go through `error_code` arguments, so a folder that
 * cannot be read counts as a miss rather than throwing.
 */
#include "datalookup.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace calc {

namespace fs = std::filesystem;

namespace {

constexpr const char *kDataSubfolder = "kestrane";

/// An environment variable's value, empty when unset.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    // An unset variable gives an empty path, and an empty path is never absolute, so callers fall
    // back to their defaults.
    return value == nullptr ? std::string() : std::string(value);
}

/// The absolute entries of a colon-separated folder list.
std::vector<fs::path> absoluteEntries(std::string_view list)
{
    std::vector<fs::path> entries;
    // Example: "/a:rel::/b" yields /a and /b, because "rel" and the empty entry are not absolute
    // and are dropped. A trailing colon leaves an empty list, which ends the loop.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const fs::path entry(list.substr(0, colon));
        if (entry.is_absolute()) {
            entries.push_back(entry);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        list.remove_prefix(colon + 1);
    }
    return entries;
}

void addFolder(std::vector<fs::path> &folders, const fs::path &folder)
{
    // Normalising first makes "/usr/bin/../share/kestrane" equal "/usr/share/kestrane", so a
    // folder reached two ways is kept once, at its first place.
    const fs::path normal = folder.lexically_normal();
    if (std::find(folders.begin(), folders.end(), normal) == folders.end()) {
        folders.push_back(normal);
    }
}

bool isMaterialFile(const fs::directory_entry &entry)
{
    std::error_code ec;
    if (!entry.is_regular_file(ec)) {
        return false;
    }
    std::string extension = entry.path().extension().string();
    // The extension is lowercased byte by byte, so ".ELE" and ".Mix" count too.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ele" || extension == ".mix";
}

bool holdsMaterialFile(const fs::path &folder)
{
    std::error_code ec;
    // The empty path stands for the working folder and is listed as ".". A folder that cannot be
    // opened sets `ec` and ends the loop without a match.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (isMaterialFile(*it)) {
            return true;
        }
    }
    return false;
}

std::string describe(const fs::path &folder)
{
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    return folder.empty() ? "the working folder (" + current.string() + ")" : folder.string();
}

} // namespace

std::vector<fs::path> dataFolders(const fs::path &programFile)
{
    // The working folder comes first, as the empty path, so `folder / name` later gives the bare
    // name.
    std::vector<fs::path> folders{fs::path()};
    if (!programFile.empty()) {
        addFolder(folders, programFile.parent_path() / ".." / "share" / kDataSubfolder);
    }

    fs::path dataHome(environment("XDG_DATA_HOME"));
    // A relative or unset XDG_DATA_HOME falls back to ~/.local/share. Without an absolute HOME the
    // user folder is left out.
    if (!dataHome.is_absolute()) {
        const fs::path home(environment("HOME"));
        dataHome = home.is_absolute() ? home / ".local" / "share" : fs::path();
    }
    if (!dataHome.empty()) {
        addFolder(folders, dataHome / kDataSubfolder);
    }

    std::vector<fs::path> dataDirs = absoluteEntries(environment("XDG_DATA_DIRS"));
    if (dataDirs.empty()) {
        dataDirs = {"/usr/local/share", "/usr/share"};
    }
    for (const fs::path &dir : dataDirs) {
        addFolder(folders, dir / kDataSubfolder);
    }
    return folders;
}

std::vector<fs::path> dataFolders()
{
    std::error_code ec;
    // When the link cannot be read the path is empty, so the folder beside the program is left
    // out.
    return dataFolders(fs::read_symlink("/proc/self/exe", ec));
}

fs::path findDataFile(const fs::path &name, ErrorKind missingKind,
                      const std::vector<fs::path> &folders)
{
    // A name with a folder part is returned unchecked, even when no such file exists.
    if (name.has_parent_path() || name.is_absolute()) {
        return name;
    }
    std::string searched;
    for (const fs::path &folder : folders) {
        const fs::path candidate = folder / name;
        std::error_code ec;
        // Only a regular file matches; a folder of that name does not.
        if (fs::is_regular_file(candidate, ec)) {
            return candidate;
        }
        searched += (searched.empty() ? "" : ", ") + describe(folder);
    }
    throw CalcError(missingKind, name.string(), 0, "not found in " + searched);
}

fs::path findDataFile(const fs::path &name, ErrorKind missingKind)
{
    return findDataFile(name, missingKind, dataFolders());
}

fs::path findMaterialFile(const fs::path &file, const fs::path &dataDir,
                          const std::vector<fs::path> &folders)
{
    if (dataDir.empty()) {
        return findDataFile(file, ErrorKind::MaterialMissing, folders);
    }
    std::error_code ec;
    // With `dataDir` the search list is not used. `exists` accepts any kind of entry, unlike the
    // regular-file test above.
    if (file.is_absolute() || fs::exists(file, ec)) {
        return file;
    }
    if (fs::exists(dataDir / file, ec)) {
        return dataDir / file;
    }
    throw CalcError(ErrorKind::MaterialMissing, file.string(), 0,
                    "not found in " + describe(fs::path()) + ", " + describe(dataDir));
}

fs::path findMaterialFile(const fs::path &file, const fs::path &dataDir)
{
    return findMaterialFile(file, dataDir, dataFolders());
}

fs::path materialFolder(const std::vector<fs::path> &folders)
{
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    for (const fs::path &folder : folders) {
        if (holdsMaterialFile(folder)) {
            // A match in the empty path gives the working folder; any other match is made absolute
            // against it and normalised.
            return folder.empty() ? current : fs::absolute(folder, ec).lexically_normal();
        }
    }
    return current;
}

fs::path materialFolder()
{
    return materialFolder(dataFolders());
}

fs::path resultFilePath(const fs::path &workingFolder, const fs::path &cacheFolder)
{
    const fs::path working = workingFolder.empty() ? fs::path(".") : workingFolder;
    // An empty `workingFolder` is tested as ".", but the bare name is what is returned.
    if (::access(working.c_str(), W_OK) == 0) {
        return workingFolder / kResultFileName;
    }
    std::error_code ec;
    // A failure here is ignored; the same path is returned either way.
    fs::create_directories(cacheFolder, ec);
    return cacheFolder / kResultFileName;
}

fs::path userCacheFolder()
{
    fs::path cache(environment("XDG_CACHE_HOME"));
    if (!cache.is_absolute()) {
        const fs::path home(environment("HOME"));
        if (!home.is_absolute()) {
            return fs::path("/tmp") / "kestrane-cache";
        }
        cache = home / ".cache";
    }
    return cache / kDataSubfolder;
}

} // namespace calc
