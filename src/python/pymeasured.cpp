// kestrane.read_spectrum, beam_quality and fit: measured spectra beside computed ones.
#include "pymeasured.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "attenuationtable.h"
#include "calcerror.h"
#include "calculation.h"
#include "datalookup.h"
#include "materialfile.h"
#include "measuredspectrum.h"
#include "pycalculation.h"
#include "pymodes.h"
#include "spectrumfit.h"
#include "spectrumgrid.h"

namespace py = pybind11;

namespace pyk {

namespace {

// Assigned by addMeasuredFunctions before any function is registered. lookupOf and every quality
// dict call through these hooks, so they work only after that assignment.
MeasuredHooks g_hooks{};

/// A spectrum file as read: bins with their edges and centres in keV, counts per bin and what
/// the file says about the measurement.
struct PyMeasured
{
    calc::MeasuredSpectrum spectrum;
    std::string path;

    // The array is built from a size and a pointer with no base object, so pybind11 copies the
    // bins and the array stays valid after this object is gone.
    py::array_t<double> edges() const
    {
        return py::array_t<double>(static_cast<py::ssize_t>(spectrum.edgesKeV.size()),
                                   spectrum.edgesKeV.data());
    }

    py::array_t<double> energies() const
    {
        // One centre per count. The edges have one more entry than the counts, so k + 1 stays in
        // range. For example, edges 10.0 and 10.2 give a centre of 10.1.
        py::array_t<double> centres(static_cast<py::ssize_t>(spectrum.counts.size()));
        auto out = centres.mutable_unchecked<1>();
        for (std::size_t k = 0; k < spectrum.counts.size(); ++k) {
            out(static_cast<py::ssize_t>(k)) =
                0.5 * spectrum.edgesKeV[k] + 0.5 * spectrum.edgesKeV[k + 1];
        }
        return centres;
    }

    py::array_t<double> counts() const
    {
        return py::array_t<double>(static_cast<py::ssize_t>(spectrum.counts.size()),
                                   spectrum.counts.data());
    }

    // A new dict on each access. A time the file did not give is None in Python, not 0.
    py::dict metadata() const
    {
        py::dict m;
        m["path"] = path;
        m["format"] = spectrum.format;
        m["description"] = spectrum.description;
        m["start_time"] = spectrum.startTime;
        m["live_time_s"] = spectrum.liveTimeS ? py::object(py::float_(*spectrum.liveTimeS))
                                              : py::object(py::none());
        m["real_time_s"] = spectrum.realTimeS ? py::object(py::float_(*spectrum.realTimeS))
                                              : py::object(py::none());
        return m;
    }
};

/// Where the tables are looked up: `dataDir` when given, else the module's data folders (found
/// with the GIL held).
struct TableLookup
{
    std::filesystem::path dataDir;
    std::vector<std::filesystem::path> folders;
};

// An empty data_dir counts as no data_dir. The module's folders depend on the environment and the
// installed-data hook, so this runs with the GIL held.
TableLookup lookupOf(const std::optional<std::filesystem::path> &dataDir)
{
    if (dataDir && !dataDir->empty()) {
        return {*dataDir, {}};
    }
    return {{}, moduleDataFolders(g_hooks.installedData())};
}

/// The width's attenuation table. Needs no GIL.
calc::AttenuationColumns tableOf(calc::ChannelWidth width, const TableLookup &lookup)
{
    // With a data folder, the table's path inside it is used directly. Otherwise the first of the
    // module folders that holds the table's file name wins, and TableMissing is thrown when none
    // does.
    const calc::TableLayout layout = calc::tableLayout(width);
    const std::filesystem::path path =
        lookup.dataDir.empty()
            ? calc::findDataFile(layout.fileName, calc::ErrorKind::TableMissing, lookup.folders)
            : calc::attenuationTablePath(width, lookup.dataDir);
    return calc::readAttenuationTable(path, layout);
}

PyMeasured readSpectrum(const std::filesystem::path &path,
                        const std::optional<std::pair<double, double>> &calibration,
                        const std::optional<std::string> &energyUnit)
{
    calc::SpectrumReadOptions options;
    if (calibration) {
        // The gain must be above 0 and finite, and the offset finite. A NaN gain fails `> 0`, so
        // it is refused as well.
        if (!(std::isfinite(calibration->first) && calibration->second > 0 &&
              std::isfinite(calibration->second))) {
            throw py::value_error("calibration: (offset, gain) with a positive gain");
        }
        options.calibration = calc::LinearCalibration{calibration->first, calibration->second};
    }
    if (energyUnit) {
        // Only the exact strings "keV" and "eV" are accepted; any other case is refused.
        if (*energyUnit == "keV") {
            options.unit = calc::EnergyUnit::KeV;
        } else if (*energyUnit == "eV") {
            options.unit = calc::EnergyUnit::EV;
        } else {
            throw py::value_error("energy_unit: " + *energyUnit + " not in {keV,eV}");
        }
    }
    // Arguments are checked and the path is converted before the GIL is released. Only the file
    // read itself runs without it.
    PyMeasured m;
    m.path = path.string();
    py::gil_scoped_release release;
    m.spectrum = calc::readMeasuredSpectrum(path, options);
    // release is destroyed after the return value is built, so the GIL is held again before
    // pybind11 wraps the result.
    return m;
}

/// A spectrum of bin centres and counts from Python sequences; ValueError for what the
/// calculation refuses.
calc::MeasuredSpectrum fromArrays(const std::vector<double> &energies,
                                  const std::vector<double> &fluence)
{
    try {
        // Any CalcError turns into a ValueError that carries only the calculation's detail text,
        // without file or line.
        return calc::spectrumFromCentres("", energies, fluence);
    } catch (const calc::CalcError &e) {
        throw py::value_error(e.detail());
    }
}

py::dict beamQuality(const std::vector<double> &energies, const std::vector<double> &fluence,
                     double width, const std::optional<std::filesystem::path> &dataDir)
{
    // The width and the arrays are checked first, so bad input is refused before any table is
    // looked up.
    const calc::ChannelWidth w = widthOf(width);
    const calc::MeasuredSpectrum spectrum = fromArrays(energies, fluence);
    const TableLookup lookup = lookupOf(dataDir);
    calc::BeamQuality quality;
    {
        // The table read, the rebinning onto the width's grid and the quality calculation need no
        // Python objects, so they run without the GIL. The dict is then built under it.
        py::gil_scoped_release release;
        const calc::AttenuationColumns table = tableOf(w, lookup);
        quality = calc::gridBeamQuality(calc::rebin(spectrum, w), table);
    }
    return g_hooks.qualityDict(quality);
}

std::vector<calc::FitParameter> parametersOf(const std::vector<std::string> &names)
{
    std::vector<calc::FitParameter> parameters;
    for (const std::string &name : names) {
        // Each name is matched against the parameters' Python names. Names are kept in the order
        // given, duplicates included.
        const auto *found = std::find_if(
            calc::kFitParameters.begin(), calc::kFitParameters.end(),
            [&](const calc::FitParameterFacts &facts) { return name == facts.pythonName; });
        if (found == calc::kFitParameters.end()) {
            // For an unknown name, every known Python name is joined with commas into the message,
            // giving the form "params: x not in {a,b,c}".
            std::string known;
            for (const calc::FitParameterFacts &facts : calc::kFitParameters) {
                known += (known.empty() ? "" : ",") + std::string(facts.pythonName);
            }
            throw py::value_error("params: " + name + " not in {" + known + "}");
        }
        parameters.push_back(found->parameter);
    }
    return parameters;
}

std::string keyOf(calc::FitParameter parameter)
{
    return std::string(calc::fitParameterFacts(parameter).pythonName);
}

py::dict fit(const py::object &measured, const std::vector<std::string> &params, double kv,
             double angle, double inherentAl, double al, double cu, const std::string &waveform,
             double width, const std::vector<std::pair<std::filesystem::path, double>> &filters,
             const std::optional<std::filesystem::path> &dataDir)
{
    // A MeasuredSpectrum is copied as read. A path is read with the file's own calibration and
    // energy unit, with the GIL released inside readSpectrum.
    const calc::MeasuredSpectrum spectrum =
        py::isinstance<PyMeasured>(measured)
            ? measured.cast<const PyMeasured &>().spectrum
            : readSpectrum(measured.cast<std::filesystem::path>(), std::nullopt, std::nullopt)
                  .spectrum;
    const std::vector<calc::FitParameter> parameters = parametersOf(params);
    // What the module refuses before any file is read, in its words (the calculation's own).
    calc::Request checked;
    checked.kv = kv;
    checked.filters.resize(filters.size());
    if (const std::optional<calc::RequestProblem> problem = calc::checkRequest(checked)) {
        throw std::invalid_argument(
            std::string(problem->field == calc::RequestField::Kv ? "kv" : "filters") + ": " +
            calc::refusalText(*problem));
    }
    // The waveform and width names are converted, and the folders found, while the GIL is still
    // held. files hands the same directory and folders to the filter-file lookup.
    const calc::Waveform waveformMode = waveformNamed(waveform);
    const calc::ChannelWidth widthMode = widthOf(width);
    const TableLookup lookup = lookupOf(dataDir);
    const DataLookup files{lookup.dataDir, lookup.folders};

    calc::SpectrumFit result;
    {
        py::gil_scoped_release release;
        // A fresh request carries the caller's values. Its filters are appended here rather than
        // taken from checked, which had only placeholder entries.
        calc::Request request;
        request.kv = kv;
        request.angleDeg = angle;
        request.inherentAlMm = inherentAl;
        request.addedAlMm = al;
        request.addedCuMm = cu;
        request.waveform = waveformMode;
        request.width = widthMode;
        for (const auto &[file, mm] : filters) {
            // Each filter file is resolved like spectrum() does and read without the GIL. The
            // filter takes its thickness in mm and the fit's width.
            request.filters.push_back(
                {calc::readMaterialFile(resolveFilterFile(file, files)), mm, widthMode});
        }
        // The fit reads its own table for this call alone. It does not go through the tube-output
        // cache used by spectrum().
        const calc::Tables tables = calc::tablesOf(widthMode, tableOf(widthMode, lookup));
        result = calc::fitSpectrum(calc::rebin(spectrum, widthMode), request, parameters, tables);
    }
    py::dict found;
    for (const calc::FitValue &v : result.values) {
        py::dict value;
        value["value"] = v.value;
        value["uncertainty"] = v.uncertainty;
        value["at_bound"] = v.atBound;
        // Each found parameter is keyed by its Python name, the same name accepted in params.
        found[py::str(keyOf(v.parameter))] = value;
    }
    // Channel energies here are plain products of index and width. For example, channel 50 at 0.2
    // keV gives 10.0, and 3 * 0.2 can give 0.6000000000000001, unlike the decimal energies of
    // spectrum().
    const double w = calc::channelWidth(widthMode);
    py::dict out;
    out["found"] = found;
    out["channels_keV"] = py::make_tuple(result.firstChannel * w, result.lastChannel * w);
    out["scale"] = result.scale;
    out["chi_square"] = result.chiSquare;
    out["degrees_of_freedom"] = result.degreesOfFreedom;
    out["rms_residual"] = result.rmsResidual;
    std::vector<double> energies, model;
    // The model is indexed by channel from 1 to C, so entry 0 is skipped. energies and model have
    // C entries each.
    for (int i = 1; i <= calc::channelCount(widthMode); ++i) {
        energies.push_back(i * w);
        model.push_back(result.model[static_cast<std::size_t>(i)]);
    }
    // Both arrays are copied out of the local vectors, which are destroyed when the function
    // returns.
    out["energies"] =
        py::array_t<double>(static_cast<py::ssize_t>(energies.size()), energies.data());
    out["model"] = py::array_t<double>(static_cast<py::ssize_t>(model.size()), model.data());
    // Both beam qualities go through the same hook as beam_quality(), so the dicts have one shape.
    out["quality"] = py::dict(py::arg("measured") = g_hooks.qualityDict(result.measured),
                              py::arg("computed") = g_hooks.qualityDict(result.computed));
    return out;
}

// Python docstrings, registered as they stand. Their descriptions of formats and errors rely on
// the calculation's reader.
constexpr const char *kReadDoc =
    R"(Reads a measured spectrum file and returns it as a MeasuredSpectrum.

The format is told from the content: Amptek .mca (<<PMCA SPECTRUM>>), ORTEC/Maestro or IAEA .Spe
($ blocks), or text columns of energy and counts (comma, semicolon, tab or blanks; # and !
comments; kestrane-calc's csv reads back).

calibration  (offset, gain): the energy of channel ch is offset + gain * ch; replaces the file's
energy_unit  "keV" or "eV" for the file's energies or the calibration; by default eV when the
             highest energy is above 1000, else keV

Dead time, pile-up and the detector's response are not corrected. Raises FileNotFoundError when
the file does not exist, OSError naming the file and line when it is not a spectrum (no
calibration, energies not rising, negative or non-finite counts, no counts), ValueError for a
bad argument.
)";

constexpr const char *kBeamQualityDoc =
    R"(Beam quality of any photon spectrum (a measurement, a Monte Carlo tally, another program's).

energies_keV  the bins' centres in keV, rising (each bin reaches halfway to its neighbours)
fluence       photons per bin, not negative
width         the channel grid the spectrum is shared onto, counts conserved: 0.2, 0.5 or 1.0
data_dir      folder of the attenuation tables (by default the module's data folders)

Returns the dict of Spectrum.quality. Raises ValueError for arrays that are not a spectrum.
)";

constexpr const char *kFitDoc =
    R"(Fits the conditions of a computed spectrum to a measured one.

measured  a MeasuredSpectrum or the path of a spectrum file
params    what to find: "al" (added aluminium) or "inherent_al", and optionally "kv"
the other keywords are those of spectrum(): the conditions held, and the start of what is found

Weighted least squares (Poisson weights, a free scale) over the channels the measurement
covers. Returns a dict: "found" ({name: {"value", "uncertainty", "at_bound"}}), "channels_keV",
"scale", "chi_square", "degrees_of_freedom", "rms_residual", "energies" and "model" (the fitted
spectrum in counts per channel) and "quality" ({"measured": ..., "computed": ...}).
)";

} // namespace

void addMeasuredFunctions(py::module_ &m, MeasuredHooks hooks)
{
    // The hooks are stored before the first registration, and the registered functions read them
    // on every call.
    g_hooks = hooks;
    py::class_<PyMeasured> measured(
        m, "MeasuredSpectrum",
        "A spectrum file as read: bins in keV, counts per bin and "
        "the file's metadata. Unpacks as (energies, counts, metadata).");
    // Setting __module__ to "kestrane" makes repr and help show the public module rather than
    // where pybind11 defined the class.
    measured.attr("__module__") = "kestrane";
    measured.def_property_readonly("energies", &PyMeasured::energies, "Bin centres in keV.")
        .def_property_readonly("edges", &PyMeasured::edges,
                               "Bin edges in keV (one more than the bins).")
        .def_property_readonly("counts", &PyMeasured::counts, "Counts per bin.")
        .def_property_readonly("metadata", &PyMeasured::metadata,
                               "path, format, description, start_time, live_time_s, real_time_s "
                               "(None when the file does not say).")
        .def("__iter__",
             [](const PyMeasured &s) {
                 return py::iter(py::make_tuple(s.energies(), s.counts(), s.metadata()));
             })
        .def("__len__", [](const PyMeasured &) { return 3; })
        .def("__repr__", [](const PyMeasured &s) {
            return "<kestrane.MeasuredSpectrum " + s.spectrum.format + ", " +
                   std::to_string(s.spectrum.counts.size()) + " bins>";
        });
    m.def("read_spectrum", &readSpectrum, kReadDoc, py::arg("path"),
          py::arg("calibration") = py::none(), py::arg("energy_unit") = py::none());
    // The defaults are the calculation request's own.
    const calc::Request defaults;
    const double defaultWidth = calc::widthFacts(defaults.width).keVPerChannel;
    m.def("beam_quality", &beamQuality, kBeamQualityDoc, py::arg("energies_keV"),
          py::arg("fluence"), py::arg("width") = defaultWidth, py::kw_only(),
          py::arg("data_dir") = py::none());
    // params defaults to ["al"]. Arguments after kw_only must be given by keyword, and filters
    // defaults to an empty tuple.
    m.def("fit", &fit, kFitDoc, py::arg("measured"),
          py::arg("params") = std::vector<std::string>{"al"}, py::kw_only(),
          py::arg("kv") = defaults.kv, py::arg("angle") = defaults.angleDeg,
          py::arg("inherent_al") = defaults.inherentAlMm, py::arg("al") = defaults.addedAlMm,
          py::arg("cu") = defaults.addedCuMm,
          py::arg("waveform") = std::string(calc::waveformName(defaults.waveform)),
          py::arg("width") = defaultWidth, py::arg("filters") = py::tuple(),
          py::arg("data_dir") = py::none());
    // The functions get the same "kestrane" __module__ as the class.
    for (const char *name : {"read_spectrum", "beam_quality", "fit"}) {
        m.attr(name).attr("__module__") = "kestrane";
    }
}

} // namespace pyk
