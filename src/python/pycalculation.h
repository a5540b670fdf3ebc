#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "beamquality.h"
#include "channelwidth.h"

namespace pyk {

/// One material filter of a request: the file as the caller named it and its thickness.
struct FilterRequest
{
    std::filesystem::path file;
    double thicknessMm = 0;
};

/// The conditions of one spectrum, in the units and modes of kestrane-calc's options.
struct SpectrumRequest
{
    double kv = 100;
    double angle = 12;
    double inherentMm = 2.5;
    double alMm = 0;
    double cuMm = 0;
    calc::Waveform waveform = calc::Waveform::ConstantPotential;
    calc::ChannelWidth width = calc::ChannelWidth::Medium;
    std::vector<FilterRequest> filters;
    /// Folder of the tables and of filter files given by bare name; when empty, each file is
    /// looked up in `dataFolders` (first holder wins, as `calc::findDataFile`).
    std::filesystem::path dataDir;
    std::vector<std::filesystem::path> dataFolders;
};

/// The three quantities of one spectrum over channels 1..C, each relative to its own maximum,
/// with the channel energies and the title line of each material filter.
struct SpectrumResult
{
    std::vector<double> energies; ///< keV, the decimal channel energy (as kestrane-calc prints)
    std::vector<double> fluence;
    std::vector<double> exposure;
    std::vector<double> energyFluence;
    std::vector<std::string> filterTitles;
    calc::BeamQuality quality; ///< of the photon fluence, as kestrane-calc's json
};

/// Refuses what kestrane-calc refuses at its command line, with its words: a voltage outside
/// 30..150 kV, more than three material filters. Throws `std::invalid_argument`.
void checkRequest(const SpectrumRequest &request);

/// The data folders of the module: the working folder, then `installedData` (share/kestrane of
/// the installation the module belongs to), then the XDG data folders. Reads the environment.
std::vector<std::filesystem::path> moduleDataFolders(const std::filesystem::path &installedData);

/// The file a filter names. With a data folder: a relative name is looked up in the working
/// folder, then in the data folder (as kestrane-calc does). Without: a bare name is looked up in
/// `request.dataFolders`, a path is taken as it is.
std::filesystem::path resolveFilterFile(const std::filesystem::path &file,
                                        const SpectrumRequest &request);

/// Computes one spectrum on a calculation state of its own (never the program-wide one), so
/// any number of threads may call it at once. Writes no file. Refused with
/// `std::invalid_argument` (see `checkRequest`) or `calc::CalcError`; nothing is returned then.
SpectrumResult computeSpectrum(const SpectrumRequest &request);

/// Names of the material files (*.ele, *.mix, any case) in `dataDir`, or when it is empty in the
/// first of `dataFolders` that holds any (`calc::materialFolder`), sorted. A folder that cannot be
/// listed gives none.
std::vector<std::string> materialNames(const std::filesystem::path &dataDir,
                                       const std::vector<std::filesystem::path> &dataFolders);

} // namespace pyk
