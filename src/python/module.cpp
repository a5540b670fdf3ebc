// The Python module kestrane._core: spectra of the calculation as numpy arrays. The package
// kestrane re-exports everything here; see kestrane/__init__.pyi for the typed interface.
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>
#include <utility>

#include "calcerror.h"
#include "calculation.h"
#include "channelwidth.h"
#include "condition.h"
#include "kestraneversion.h"
#include "pycalculation.h"
#include "pymeasured.h"
#include "pymodes.h"
#include "qualityfigures.h"

namespace py = pybind11;

namespace {

/// The result of one call of spectrum(): arrays and dictionaries, nothing that refers back to
/// the calculation, so that it pickles as plain data.
struct Spectrum
{
    // These are read-only arrays, made by toArray in spectrum() or by readOnly when unpickled.
    py::array_t<double> energies;
    py::array_t<double> fluence;
    py::array_t<double> exposure;
    py::array_t<double> energyFluence;
    // inputs is built by inputsDict and read back by conditionOf in source(); quality is built by
    // qualityDict.
    py::dict inputs;
    py::dict quality;
};

/// Where a Spectrum holds each quantity, and its docstring.
struct QuantityAttribute
{
    calc::Quantity quantity;
    // Points to the Spectrum member that holds this quantity; def_readonly uses it to expose the
    // member under the quantity's Python name.
    py::array_t<double> Spectrum::*member;
    const char *doc;
};

// There is one entry per quantity attribute; module init registers an attribute for each one.
const QuantityAttribute kQuantityAttributes[] = {
    {calc::Quantity::PhotonFluence, &Spectrum::fluence,
     "Relative photon fluence (float64, maximum 1), as kestrane-calc prints it."},
    {calc::Quantity::Exposure, &Spectrum::exposure,
     "Relative exposure (float64, maximum 1): E * mu_en/rho(air) * fluence."},
    {calc::Quantity::EnergyFluence, &Spectrum::energyFluence,
     "Relative energy fluence (float64, maximum 1): E * fluence."},
};

/// Spectrum.quality's docstring, its keys from the beam-quality table.
const std::string &qualityDoc()
{
    // The string is built once, on the first call, by joining the table's keys with ", ".
    static const std::string doc = [] {
        std::string keys;
        for (const calc::QualityFigureFacts &f : calc::kQualityFigures) {
            keys += (keys.empty() ? "" : ", ") + std::string(f.key);
        }
        return "Beam quality of the photon fluence, with the keys and values of kestrane-calc's "
               "json \"quality\" (None where it has null): " +
               keys + ".";
    }();
    return doc;
}

/// kestrane.CalculationError, created once when the module is imported.
PyObject *g_calculationError = nullptr;

/// share/kestrane of the installation the module belongs to, found from the module's own file
/// (the host program, Python, says nothing about where Kestrane is). Needs the GIL.
const std::filesystem::path &installedData()
{
    // Resolved once by importing the module, taking its file's folder and appending
    // KESTRANE_PYTHON_DATA_PATH. Later calls reuse this first result.
    static const std::filesystem::path folder =
        std::filesystem::path(
            py::module_::import("kestrane._core").attr("__file__").cast<std::string>())
            .parent_path() /
        KESTRANE_PYTHON_DATA_PATH;
    return folder;
}

/// The folder named in "data-folder.txt" beside the module, which only the build tree has
/// (the source tree's data folder); empty when there is none.
const std::filesystem::path &buildTreeData()
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path note =
            std::filesystem::path(
                py::module_::import("kestrane._core").attr("__file__").cast<std::string>())
                .parent_path() /
            "data-folder.txt";
        // With no note file the stream fails, getline reads nothing and the folder is empty, which
        // dataLookup treats as absent.
        std::ifstream in(note);
        std::string line;
        std::getline(in, line);
        return std::filesystem::path(line);
    }();
    return folder;
}

/// The data folder when given, else the folders to look the files up in: those of the
/// installation, and last, in the build tree, the source tree's data folder.
pyk::DataLookup dataLookup(const std::optional<std::filesystem::path> &dataDir)
{
    pyk::DataLookup lookup;
    // An explicit but empty data_dir counts as not given, so the search folders are used instead.
    if (dataDir && !dataDir->empty()) {
        lookup.dataDir = *dataDir;
    } else {
        lookup.dataFolders = pyk::moduleDataFolders(installedData());
        if (!buildTreeData().empty()) {
            lookup.dataFolders.push_back(buildTreeData());
        }
    }
    return lookup;
}

/// Text from the calculation as a Python string: file names keep undecodable bytes as Python
/// does ("surrogateescape"), titles and messages show them as U+FFFD ("replace").
py::str text(const std::string &bytes, const char *errors = "replace")
{
    // errors names the Python codec error handler. A failed decode leaves the Python error set,
    // and it is rethrown as error_already_set.
    PyObject *decoded =
        PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), errors);
    if (decoded == nullptr) {
        throw py::error_already_set();
    }
    // The new reference is adopted, not incremented, so it is released once.
    return py::reinterpret_steal<py::str>(decoded);
}

py::object figure(const std::optional<double> &value)
{
    // An empty optional becomes None, matching null in kestrane-calc's json.
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

/// The beam quality with the keys and in the order of kestrane-calc's json "quality"; None
/// where a figure is undefined (null there).
py::dict qualityDict(const calc::BeamQuality &q)
{
    py::dict quality;
    for (const calc::QualityFigureFacts &f : calc::kQualityFigures) {
        quality[py::str(f.key.data(), f.key.size())] = figure(f.valueIn(q));
    }
    return quality;
}

/// `array` made read-only: a result is what was computed, and a Spectrum shares its arrays
/// with every copy and pickle of it.
py::array_t<double> readOnly(py::array_t<double> array)
{
    // This calls numpy's setflags(write=False) on the array object itself, so every holder of this
    // array sees it as read-only.
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

/// Hands a vector to numpy without copying: the array owns it through a capsule. Read-only.
py::array_t<double> toArray(std::vector<double> &&values)
{
    auto owner = std::make_unique<std::vector<double>>(std::move(values));
    // The vector moves to the heap and the capsule's destructor deletes it when numpy frees the
    // array. release() comes only after the capsule exists, so a throw before that point still
    // frees the vector through the unique_ptr.
    py::capsule free(owner.get(), [](void *p) { delete static_cast<std::vector<double> *>(p); });
    std::vector<double> *data = owner.release();
    return readOnly(
        py::array_t<double>(static_cast<py::ssize_t>(data->size()), data->data(), free));
}

/// A key of the inputs as a Python string.
py::str key(std::string_view name)
{
    return py::str(name.data(), name.size());
}

/// The keys of kestrane-calc's json "inputs" (without "quantity"), in its order.
py::dict inputsDict(const report::Condition &c, double width)
{
    const report::InputKeys &keys = report::kInputKeys;
    py::dict inputs;
    for (const report::InputNumber &number : report::kInputNumbers) {
        // Each numeric input is read through its member pointer, so the table alone decides the
        // keys and their order.
        inputs[key(number.key)] = c.*number.member;
    }
    inputs[key(keys.waveform)] = std::string(calc::waveformName(c.waveform));
    // The width is the caller's keV value, not one converted from the condition.
    inputs[key(keys.width)] = width;
    // Target keys appear only when a target HVL1 was set, and rqr only when it is not 0;
    // conditionOf relies on this when reading them back.
    if (c.targetHvl1Mm) {
        inputs[key(keys.targetHvl1)] = *c.targetHvl1Mm;
        inputs[key(keys.targetAl)] = c.targetAlMm;
        if (c.rqr != 0) {
            inputs[key(keys.rqr)] = c.rqr;
        }
    }
    py::list filters;
    for (const report::FilterOption &f : c.filters) {
        py::dict filter;
        // Decoding the file name with surrogateescape lets conditionOf cast it back to the same
        // path.
        filter[key(keys.file)] = text(f.file.string(), "surrogateescape");
        filter[key(keys.thickness)] = f.thicknessMm;
        filter[key(keys.title)] = text(f.title);
        filters.append(filter);
    }
    inputs[key(keys.filters)] = filters;
    return inputs;
}

/// The condition a spectrum's inputs describe, for the texts written from it.
report::Condition conditionOf(const py::dict &inputs)
{
    const report::InputKeys &keys = report::kInputKeys;
    report::Condition c;
    for (const report::InputNumber &number : report::kInputNumbers) {
        // This is the inverse of inputsDict, using the same table of keys and member pointers.
        c.*number.member = inputs[key(number.key)].cast<double>();
    }
    // The waveform name and the width in keV go back through the same helpers spectrum() uses.
    c.waveform = pyk::waveformNamed(inputs[key(keys.waveform)].cast<std::string>());
    c.width = pyk::widthOf(inputs[key(keys.width)].cast<double>());
    if (inputs.contains(key(keys.targetHvl1))) {
        c.targetHvl1Mm = inputs[key(keys.targetHvl1)].cast<double>();
        c.targetAlMm = inputs[key(keys.targetAl)].cast<double>();
        // A missing rqr key means 0, because inputsDict leaves the key out for 0.
        c.rqr = inputs.contains(key(keys.rqr)) ? inputs[key(keys.rqr)].cast<int>() : 0;
    }
    for (const py::handle filter : inputs[key(keys.filters)].cast<py::list>()) {
        const py::dict f = filter.cast<py::dict>();
        c.filters.push_back({f[key(keys.file)].cast<std::filesystem::path>(),
                             f[key(keys.thickness)].cast<double>(),
                             f[key(keys.title)].cast<std::string>()});
    }
    return c;
}

/// Spectrum.source(code): the source file kestrane-calc writes with --format code.
std::string sourceOf(const Spectrum &s, const std::string &code)
{
    // Collects the names of every source-writing format for the error message; a matching code
    // returns at once.
    std::string codes;
    for (const report::FormatFacts &facts : report::kOutputFormats) {
        if (!facts.source) {
            continue;
        }
        codes += (codes.empty() ? "" : ",") + std::string(facts.name);
        if (code == facts.name) {
            // Copies the fluence into a vector through an unchecked one-dimensional view; the
            // array may be one restored from a pickle.
            const auto fluence = s.fluence.unchecked<1>();
            std::vector<double> values(static_cast<std::size_t>(fluence.shape(0)));
            for (py::ssize_t i = 0; i < fluence.shape(0); ++i) {
                values[static_cast<std::size_t>(i)] = fluence(i);
            }
            return pyk::sourceText(conditionOf(s.inputs), values, facts.format);
        }
    }
    // Example: code "x" raises with the source-format names joined by commas inside braces.
    throw py::value_error("code: " + code + " not in {" + codes + "}");
}

Spectrum spectrum(double kv, double angle, double inherentAl, double al, double cu,
                  const std::string &waveform, double width,
                  const std::vector<std::pair<std::filesystem::path, double>> &filters,
                  const std::optional<std::filesystem::path> &dataDir,
                  const std::optional<double> &targetHvl1, const std::optional<int> &rqr)
{
    // The condition comes from the keyword arguments; rqr or target_hvl1 may then override kv and
    // the target.
    report::Condition condition;
    condition.kv = kv;
    condition.angle = angle;
    condition.inherentMm = inherentAl;
    condition.alMm = al;
    condition.cuMm = cu;
    condition.waveform = pyk::waveformNamed(waveform);
    condition.width = pyk::widthOf(width);
    for (const auto &[file, mm] : filters) {
        // Filters start with an empty title. inputs are built from result.condition, not from this
        // condition.
        condition.filters.push_back({file, mm, {}});
    }
    // rqr takes precedence: kv and the target HVL1 come from the table entry whose number matches.
    // The checks below reject any value the caller also gave for them.
    if (rqr) {
        // As kestrane-calc's --rqr: the quality sets the voltage and the target.
        const auto *quality =
            std::find_if(std::begin(report::kRqrQualities), std::end(report::kRqrQualities),
                         [&](const report::RqrQuality &q) { return q.number == *rqr; });
        // Example: rqr=11 finds no entry and raises with 11 in the message.
        if (quality == std::end(report::kRqrQualities)) {
            throw py::value_error("rqr: the RQR qualities are 2 to 10 (" + std::to_string(*rqr) +
                                  " given)");
        }
        // kv is compared with the request's default, so an explicit kv equal to the default is
        // accepted as if it were left out.
        if (targetHvl1 || kv != calc::Request().kv) {
            throw py::value_error(
                "rqr: it sets the voltage and the target HVL1: leave out kv and target_hvl1");
        }
        condition.rqr = quality->number;
        condition.kv = quality->kv;
        condition.targetHvl1Mm = quality->hvl1AlMm;
    } else if (targetHvl1) {
        // The negated test also rejects NaN, which fails every comparison.
        if (!(*targetHvl1 > 0)) {
            throw py::value_error("target_hvl1: the target HVL1 must be above 0 mm Al (" +
                                  py::repr(py::float_(*targetHvl1)).cast<std::string>() +
                                  " given)");
        }
        condition.targetHvl1Mm = targetHvl1;
    }
    // The lookup is built before the GIL is released, because installedData and buildTreeData
    // import the module.
    const pyk::DataLookup lookup = dataLookup(dataDir);

    pyk::SpectrumResult result;
    {
        // Only computeSpectrum runs without the GIL; every Python object is created after the
        // block has restored it.
        py::gil_scoped_release release;
        result = pyk::computeSpectrum(condition, lookup);
    }
    Spectrum s;
    s.inputs = inputsDict(result.condition, width);
    s.quality = qualityDict(result.quality);
    // The result vectors are moved into numpy arrays without copying.
    s.energies = toArray(std::move(result.energies));
    s.fluence = toArray(std::move(result.fluence));
    s.exposure = toArray(std::move(result.exposure));
    s.energyFluence = toArray(std::move(result.energyFluence));
    return s;
}

std::vector<std::string> materials(const std::optional<std::filesystem::path> &dataDir)
{
    std::error_code ec;
    // Only an explicit, non-empty data_dir that is not a directory is checked here. Passing ec
    // makes the filesystem calls report failure instead of throwing.
    if (dataDir && !dataDir->empty() && !std::filesystem::is_directory(*dataDir, ec)) {
        // As open() says it: errno, a short text, the path.
        const bool exists = std::filesystem::exists(*dataDir, ec);
        // Calling the exception class with errno, text and path builds an OSError subclass whose
        // message shows all three, such as [Errno 2] no such folder: 'x'.
        py::object error = py::reinterpret_borrow<py::object>(exists ? PyExc_NotADirectoryError
                                                                     : PyExc_FileNotFoundError)(
            exists ? ENOTDIR : ENOENT, exists ? "data_dir is not a folder" : "no such folder",
            text(dataDir->string(), "surrogateescape"));
        // Raising the constructed instance keeps its errno, strerror and filename.
        PyErr_SetObject(error.get_type().ptr(), error.ptr());
        throw py::error_already_set();
    }
    const pyk::DataLookup lookup = dataLookup(dataDir);
    // The GIL stays released until the function returns, covering only the listing; pybind11
    // converts the returned vector afterwards.
    py::gil_scoped_release release;
    return pyk::materialNames(lookup.dataDir, lookup.dataFolders);
}

/// Raises `type` with the calculation's own message, which names the file and line.
void raise(PyObject *type, const calc::CalcError &e, int errorNumber = 0)
{
    py::object error = py::reinterpret_borrow<py::object>(type)(text(e.what()));
    if (errorNumber != 0) {
        // Only errno: a filename would make OSError rewrite the message in its own words.
        error.attr("errno") = errorNumber;
    }
    // This sets the Python error for the translator to report; nothing is thrown here.
    PyErr_SetObject(type, error.ptr());
}

void translate(const calc::CalcError &e)
{
    using calc::ErrorKind;
    // Input errors map to ValueError, missing files to FileNotFoundError or OSError, refused
    // calculations to CalculationError, and every other kind to OSError.
    switch (e.kind()) {
    case ErrorKind::BadAngle:
    case ErrorKind::BadInput:
        raise(PyExc_ValueError, e);
        return;
    case ErrorKind::TableMissing:
    case ErrorKind::MaterialMissing:
    case ErrorKind::SpectrumMissing: {
        std::error_code ec;
        // A missing file gets FileNotFoundError with errno ENOENT. A file that exists but failed
        // to load stays a plain OSError.
        if (!std::filesystem::exists(e.file(), ec)) {
            raise(PyExc_FileNotFoundError, e, ENOENT);
        } else {
            raise(PyExc_OSError, e);
        }
        return;
    }
    case ErrorKind::AllFiltered:
    case ErrorKind::Overflow:
        raise(g_calculationError, e);
        return;
    default:
        raise(PyExc_OSError, e);
        return;
    }
}

constexpr const char *kModuleDoc = R"(X-ray tube spectra by Tucker's semi-empirical formula.

The photon spectrum of a diagnostic X-ray tube with a tungsten target: bremsstrahlung and the
tungsten K lines, averaged over the voltage waveform, filtered by aluminium, copper and up to
three material files, exactly as the Kestrane window and kestrane-calc compute it.

    >>> import kestrane
    >>> s = kestrane.spectrum(kv=80, filters=[("Sn.ele", 0.1)])
    >>> s.quality["hvl1_mm_al"]

Tables and material files are looked up in the working folder, then in share/kestrane of the
installation the module belongs to, then in the XDG data folders ($XDG_DATA_HOME/kestrane,
each of $XDG_DATA_DIRS/kestrane); data_dir= names one folder instead.
)";

constexpr const char *kSpectrumDoc =
    R"(Computes one spectrum and returns it as a Spectrum.

All arguments are keywords; the defaults are those of the Kestrane window.

kv           peak tube voltage in kV, 30 to 150
angle        target angle in degrees, strictly between 0 and 90
inherent_al  inherent filtration in mm of aluminium equivalent
al           added aluminium filter in mm
cu           added copper filter in mm
waveform     "cp" (constant potential), "3p12" (three-phase 12-peak) or "1p" (single-phase
             full-wave)
width        channel width in keV: 0.2, 0.5 or 1.0 (750, 300 or 150 channels up to 150 keV)
filters      up to three material filters as (file, thickness in mm) pairs, set in this order;
             a .ele or .mix file by path, or by bare name from the data folder
data_dir     folder of MUs02.dat, MUs05.dat and the material files given by bare name; by
             default each file is looked up in the working folder, then in share/kestrane of the
             installation, then in the XDG data folders
target_hvl1  a first half-value layer in mm Al that aluminium added on top of al is to give (as
             kestrane-calc's --target-hvl1): inputs["target_al_mm"] holds the aluminium found
rqr          an IEC 61267 RQR quality 2 to 10 (as kestrane-calc's --rqr): sets kv and the
             target HVL1; leave out kv and target_hvl1

Each call computes on its own state with the GIL released, so threads may call it at once.
The unfiltered tube outputs of the last few voltages, angles, waveforms and widths asked for
are kept, so a loop over filtrations at one voltage computes the tube output once (the spectra
are the same bit for bit).

Raises ValueError for a voltage outside 30-150 kV, an unknown waveform or width, more than
three filters, a thickness below 0, an input that is not finite, a target angle without
positive cotangent or a target HVL1 the beam cannot reach;
FileNotFoundError when a table or material file does not exist and OSError when one cannot be
read or is malformed (the message names the file and line); CalculationError when the filters
absorb the whole spectrum or it is not finite.
)";

constexpr const char *kMaterialsDoc =
    R"(Names of the material files (*.ele, *.mix) that spectrum(filters=...) finds by bare name,
sorted: those of the first data folder holding any (the working folder, share/kestrane of the
installation, the XDG data folders).

data_dir  the folder to list instead (FileNotFoundError when there is none).
)";

} // namespace

PYBIND11_MODULE(_core, m)
{
    m.doc() = kModuleDoc;
    m.attr("__version__") = KESTRANE_VERSION;

    // The exception class is created before the translator is registered, because translate()
    // raises through this global.
    g_calculationError = PyErr_NewExceptionWithDoc(
        "kestrane.CalculationError",
        "The calculation refused the inputs: the filters absorb the whole spectrum (every channel "
        "is 0) or the spectrum is not finite.",
        PyExc_RuntimeError, nullptr);
    if (g_calculationError == nullptr) {
        throw py::error_already_set();
    }
    // add_object takes its own reference; the global keeps the one created above.
    m.add_object("CalculationError", py::handle(g_calculationError));
    // The translator rethrows the pending exception and handles only CalcError; any other type
    // propagates to pybind11's remaining translators.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) {
                std::rethrow_exception(p);
            }
        } catch (const calc::CalcError &e) {
            translate(e);
        }
    });

    py::class_<Spectrum> spectrumClass(m, "Spectrum",
                                       "One computed spectrum: channels 1..C of the width, "
                                       "each quantity relative to its own maximum. Pickles as "
                                       "plain data.");
    // The public names live in the package: pickle, help() and signatures refer to them there.
    spectrumClass.attr("__module__") = "kestrane";
    // The quantities under the calculation's Python names for them.
    for (const QuantityAttribute &attribute : kQuantityAttributes) {
        // Attributes are named from the quantity facts, so renaming a quantity there renames the
        // attribute.
        spectrumClass.def_readonly(calc::quantityFacts(attribute.quantity).pythonName.data(),
                                   attribute.member, attribute.doc);
    }
    // The dictionaries are read-only attributes, but their contents can still be changed in place.
    spectrumClass
        .def_readonly("energies", &Spectrum::energies,
                      "Channel energies in keV (float64): i * width for channels 1..C, as "
                      "kestrane-calc prints them.")
        .def_readonly("inputs", &Spectrum::inputs,
                      "The conditions, with the keys of kestrane-calc's json \"inputs\" "
                      "(without \"quantity\": every quantity is here).")
        .def_readonly("quality", &Spectrum::quality, qualityDoc().c_str())
        .def("source", &sourceOf, py::arg("code"),
             "The Monte Carlo source file of the photon fluence, as kestrane-calc writes it with "
             "--format CODE: code is \"mcnp\", \"egsnrc\", \"geant4\" or \"phits\".")
        .def("__repr__",
             [](const Spectrum &s) {
                 // Reads kv, waveform and channel_width_keV from inputs; the length of energies
                 // gives the channel count.
                 return py::str("<kestrane.Spectrum {} kV {} {} keV, {} channels>")
                     .format(s.inputs["kv"], s.inputs["waveform"], s.inputs["channel_width_keV"],
                             s.energies.size());
             })
        .def(py::pickle(
            [](const Spectrum &s) {
                // The pickle state is six items in field order; the setter checks only the count
                // before casting.
                return py::make_tuple(s.energies, s.fluence, s.exposure, s.energyFluence, s.inputs,
                                      s.quality);
            },
            [](const py::tuple &t) {
                if (t.size() != 6) {
                    throw py::value_error("not the state of a kestrane.Spectrum");
                }
                // readOnly is applied again so that restored arrays behave like computed ones.
                return Spectrum{readOnly(t[0].cast<py::array_t<double>>()),
                                readOnly(t[1].cast<py::array_t<double>>()),
                                readOnly(t[2].cast<py::array_t<double>>()),
                                readOnly(t[3].cast<py::array_t<double>>()),
                                t[4].cast<py::dict>(),
                                t[5].cast<py::dict>()};
            }));

    // The defaults are the calculation request's own.
    const calc::Request defaults;
    // Every argument is keyword-only and each default comes from calc::Request; the width default
    // is its channel width in keV.
    m.def("spectrum", &spectrum, kSpectrumDoc, py::kw_only(), py::arg("kv") = defaults.kv,
          py::arg("angle") = defaults.angleDeg, py::arg("inherent_al") = defaults.inherentAlMm,
          py::arg("al") = defaults.addedAlMm, py::arg("cu") = defaults.addedCuMm,
          py::arg("waveform") = std::string(calc::waveformName(defaults.waveform)),
          py::arg("width") = calc::widthFacts(defaults.width).keVPerChannel,
          py::arg("filters") = py::tuple(), py::arg("data_dir") = py::none(),
          py::arg("target_hvl1") = py::none(), py::arg("rqr") = py::none());
    m.def("materials", &materials, kMaterialsDoc, py::kw_only(), py::arg("data_dir") = py::none());

    // Hands qualityDict and installedData to pyk::addMeasuredFunctions so the functions it
    // registers can use them.
    pyk::addMeasuredFunctions(m, {&qualityDict, &installedData});
    // The functions also get the package as their __module__, like the class.
    for (const char *name : {"spectrum", "materials"}) {
        m.attr(name).attr("__module__") = "kestrane";
    }
}
