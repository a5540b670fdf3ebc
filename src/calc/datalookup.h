#pragma once

#include <filesystem>
#include <vector>

#include "calcerror.h"
#include "resultfile.h"

namespace calc {

/// The folders searched for the attenuation tables and the material files, in order:
///  1. the working folder, as an empty path (the name is used bare, as it always was);
///  2. `share/kestrane` beside the folder of `programFile` (`<bin>/../share/kestrane`), so an
///     installation keeps working when its prefix is moved; left out when `programFile` is empty;
///  3. `kestrane` under $XDG_DATA_HOME (default ~/.local/share), then under each folder of
///     $XDG_DATA_DIRS (default /usr/local/share:/usr/share); relative entries are ignored, as the
///     XDG base directory rules say.
/// Folders need not exist; a folder named twice is kept at its first place. Reads the
/// environment only: safe to call from any thread while nobody changes it.
std::vector<std::filesystem::path> dataFolders(const std::filesystem::path &programFile);

/// The same for the running program (its file from /proc/self/exe; the folder beside it is left
/// out when that cannot be read). Works for any host: under a Python interpreter in /usr/bin the
/// folder beside it is /usr/share/kestrane.
std::vector<std::filesystem::path> dataFolders();

/// The path of the data file `name` (a bare file name such as "MUs05.dat" or "Sn.ele") in the
/// first of `folders` that holds it; a hit in the working folder comes back as the bare name.
/// A name with a folder part is not looked up and comes back unchanged.
/// Throws `CalcError` (`missingKind`, file `name`) when no folder holds it; its detail names
/// every folder looked in.
std::filesystem::path findDataFile(const std::filesystem::path &name, ErrorKind missingKind,
                                   const std::vector<std::filesystem::path> &folders);

/// `findDataFile` over `dataFolders()`: the one rule the window, the material filter dialog and
/// kestrane-calc share.
std::filesystem::path findDataFile(const std::filesystem::path &name, ErrorKind missingKind);

/// The material file that a filter named `file` reads, as kestrane-calc and the Python module
/// take it. With a data folder: an absolute name as it is, a relative one from the working
/// folder, else from `dataDir` (`MaterialMissing`, naming both folders, when neither holds it).
/// Without: `findDataFile` over `folders`
/// (`MaterialMissing` when none holds it).
std::filesystem::path findMaterialFile(const std::filesystem::path &file,
                                       const std::filesystem::path &dataDir,
                                       const std::vector<std::filesystem::path> &folders);

/// `findMaterialFile` over `dataFolders()`.
std::filesystem::path findMaterialFile(const std::filesystem::path &file,
                                       const std::filesystem::path &dataDir);

/// The folder a material file is chosen from: the first of `folders` holding a material file
/// (*.ele or *.mix, any case), so the working folder when it has one of its own; the working
/// folder when none has. Always an absolute path.
std::filesystem::path materialFolder(const std::vector<std::filesystem::path> &folders);

/// `materialFolder` over `dataFolders()`.
std::filesystem::path materialFolder();

/// Where the spectrum result file is written and read back: `workingFolder` / "B_SPCTL.temp"
/// when that folder can be written (an empty `workingFolder`: the bare name in the current
/// folder), else `cacheFolder` / "B_SPCTL.temp", the folder made when missing (a failure to
/// make it shows when the file is written). The window passes its QStandardPaths cache folder,
/// everything else `userCacheFolder()`; both name the same folder.
std::filesystem::path resultFilePath(const std::filesystem::path &workingFolder,
                                     const std::filesystem::path &cacheFolder);

/// The user's cache folder of Kestrane: $XDG_CACHE_HOME/kestrane (an absolute $XDG_CACHE_HOME),
/// else ~/.cache/kestrane; /tmp/kestrane-cache when there is no home either.
std::filesystem::path userCacheFolder();

} // namespace calc
