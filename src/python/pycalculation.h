#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "beamquality.h"
#include "condition.h"

namespace pyk {

/// Where the module looks for its files: `dataDir` when given (the tables and filter files by
/// bare name), otherwise each file in `dataFolders` (first holder wins, as `calc::findDataFile`).
struct DataLookup
{
    std::filesystem::path dataDir;
    std::vector<std::filesystem::path> dataFolders;
};

/// What one call of spectrum() gives: the conditions as the outputs describe them (the filters'
/// titles and the aluminium found for a target filled in), the three quantities of channels
/// 1..C, each relative to its own maximum, the channel energies and the beam quality.
struct SpectrumResult
{
    report::Condition condition;
    std::vector<double> energies; ///< keV, the decimal channel energy (as kestrane-calc prints)
    std::vector<double> fluence;
    std::vector<double> exposure;
    std::vector<double> energyFluence;
    calc::BeamQuality quality; ///< of the photon fluence, as kestrane-calc's json
};

/// The data folders of the module: the working folder, then `installedData` (share/kestrane of
/// the installation the module belongs to), then the XDG data folders. Reads the environment.
std::vector<std::filesystem::path> moduleDataFolders(const std::filesystem::path &installedData);

/// The file a filter names. With a data folder: a relative name is looked up in the working
/// folder, then in the data folder (as kestrane-calc does). Without: a bare name is looked up in
/// `lookup.dataFolders`, a path is taken as it is.
std::filesystem::path resolveFilterFile(const std::filesystem::path &file,
                                        const DataLookup &lookup);

/// Computes the spectrum of `condition` (its target HVL1 included, as kestrane-calc's
/// --target-hvl1) through the calculation's request, reading the tables and material files for
/// this call alone, so any number of threads may call it at once. Writes no file. The tube
/// outputs of the last few voltages, angles, waveforms and widths asked for are kept (with the
/// tables they were computed from), so that a loop over filters computes each once: the spectra
/// are the same bit for bit.
///
/// Refused before any file is read with `std::invalid_argument` in the module's words for what
/// `calc::checkRequest` refuses: the argument named for a voltage ("kv: ..."), the filters and
/// a thickness below 0 ("inherent_al: ..."), the calculation's own text for a value that is not
/// finite and for the angle. Then `calc::CalcError` as the calculation throws it (a missing or
/// malformed file, everything filtered, a target the beam cannot reach, named "target_hvl1: ").
SpectrumResult computeSpectrum(const report::Condition &condition, const DataLookup &lookup);

/// The Monte Carlo source file (`format` one of the four source formats) that kestrane-calc
/// writes for `condition` with the photon fluence `relativeFluence` of channels 1..C (relative
/// to its maximum, as `SpectrumResult::fluence`).
std::string sourceText(const report::Condition &condition, std::span<const double> relativeFluence,
                       report::OutputFormat format);

/// Names of the material files (*.ele, *.mix, any case) in `dataDir`, or when it is empty in the
/// first of `dataFolders` that holds any (`calc::materialFolder`), sorted. A folder that cannot be
/// listed gives none.
std::vector<std::string> materialNames(const std::filesystem::path &dataDir,
                                       const std::vector<std::filesystem::path> &dataFolders);

} // namespace pyk
