#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "beamquality.h"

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
    int rectifierMode = 1;    ///< cp 1, 3p12 2, 1p 3
    int channelWidthMode = 2; ///< 0.2 keV 1, 0.5 keV 2, 1.0 keV 3
    std::vector<FilterRequest> filters;
    std::filesystem::path dataDir; ///< folder of the tables; empty: the working folder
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

/// The file a filter names: a relative name is looked up in the working folder, then in the
/// data folder (as kestrane-calc does).
std::filesystem::path resolveFilterFile(const std::filesystem::path &file,
                                        const SpectrumRequest &request);

/// Computes one spectrum on a calculation state of its own (never the program-wide one), so
/// any number of threads may call it at once. Writes no file. Refused with
/// `std::invalid_argument` (see `checkRequest`) or `calc::CalcError`; nothing is returned then.
SpectrumResult computeSpectrum(const SpectrumRequest &request);

/// Names of the material files (*.ele, *.mix, any case) in `dataDir` (the working folder when
/// empty), sorted. A folder that cannot be listed gives none.
std::vector<std::string> materialNames(const std::filesystem::path &dataDir);

} // namespace pyk
