#include "options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "fieldreader.h"
#include "kestraneversion.h"

namespace cli {

namespace {

/// Reads a number strictly (the whole text), refusing NaN, Inf and anything else.
double strictNumber(const std::string &text, const std::string &option)
{
    double value = 0;
    if (!calc::parseNumberField(text, value)) {
        throw CLI::ValidationError(option, "'" + text + "' is not a number");
    }
    return value;
}

FilterOption parseFilter(const std::string &text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        throw CLI::ValidationError("--filter", "'" + text + "' is not FILE:MM");
    }
    FilterOption filter;
    filter.file = text.substr(0, colon);
    filter.thicknessMm = strictNumber(text.substr(colon + 1), "--filter");
    return filter;
}

} // namespace

std::string quantityName(int quantityMode)
{
    // Indexed by the quantity's number 1 .. 3; any other number reads as fluence.
    constexpr const char *kNames[] = {"fluence", "exposure", "energy"};
    return kNames[quantityMode >= 1 && quantityMode <= 3 ? quantityMode - 1 : 0];
}

ParseResult parseOptions(int argc, char **argv)
{
    CLI::App app{"Computes the photon spectrum of a diagnostic X-ray tube with a tungsten target "
                 "(Tucker's semi-empirical formula), as the Kestrane window does, and prints it "
                 "normalised to its maximum.",
                 "kestrane-calc"};
    std::string kv = "100", angle = "12", inherent = "2.5", al = "0", cu = "0";
    std::string waveform = "cp", width = "0.5", quantity = "fluence", format = "csv";
    std::vector<std::string> filters;
    std::string dataDir;
    bool resultFile = false;

    app.add_option("--kv", kv, "Peak tube voltage in kV, 30 to 150")->capture_default_str();
    app.add_option("--angle", angle, "Target angle in degrees")->capture_default_str();
    app.add_option("--inherent", inherent, "Inherent filtration in mm of aluminium equivalent")
        ->capture_default_str();
    app.add_option("--al", al, "Added aluminium filter in mm")->capture_default_str();
    app.add_option("--cu", cu, "Added copper filter in mm")->capture_default_str();
    app.add_option("--waveform", waveform,
                   "Voltage waveform: cp (constant potential), 3p12 (three-phase 12-peak), "
                   "1p (single-phase full-wave)")
        ->check(CLI::IsMember({"cp", "3p12", "1p"}))
        ->capture_default_str();
    app.add_option("--width", width, "Channel width in keV: 0.2, 0.5 or 1.0")
        ->check(CLI::IsMember({"0.2", "0.5", "1.0", "1"}))
        ->capture_default_str();
    app.add_option("--quantity", quantity,
                   "Quantity: fluence (photon fluence), exposure, energy (energy fluence)")
        ->check(CLI::IsMember({"fluence", "exposure", "energy"}))
        ->capture_default_str();
    app.add_option("--filter", filters,
                   "Material filter FILE:MM (a .ele or .mix material file and its thickness in "
                   "mm); up to three, set in the order given")
        ->take_all();
    app.add_option("--data-dir", dataDir,
                   "Folder of MUs02.dat and MUs05.dat (default: the working folder, then the "
                   "installed data folder share/kestrane)");
    app.add_flag("--result-file", resultFile,
                 "Also leave B_SPCTL.temp in the working folder, as the program does (in the "
                 "user's cache folder when the working folder is read-only)");
    app.set_version_flag("--version", std::string("kestrane-calc ") + KESTRANE_VERSION,
                         "Print the version and exit");
    app.add_option("--format", format,
                   "Output: csv (energy_keV and the quantity per channel), json (inputs, "
                   "channels and a \"quality\" object), table (inputs and beam quality above "
                   "the channel table) or quality (only the beam quality: one name,value line "
                   "per figure)")
        ->check(CLI::IsMember({"csv", "json", "table", "quality"}))
        ->capture_default_str();
    app.footer("Beam quality (json \"quality\", --format table and quality) is taken from the "
               "filtered photon fluence, whatever --quantity shows. Channels are weighted by air "
               "kerma, k = fluence * E * muen(air); the transmission through t of a material is "
               "sum k exp(-mu t) / sum k (narrow beam).\n"
               "  hvl1_mm_al, hvl1_mm_cu          first half-value layer (transmission 1/2), mm\n"
               "  hvl2_mm_al, hvl2_mm_cu          second half-value layer: the quarter-value "
               "layer minus HVL1, mm\n"
               "  homogeneity_al, homogeneity_cu  homogeneity coefficient HVL1 / HVL2\n"
               "  mean_energy_keV                 fluence-weighted mean energy, keV\n"
               "  kerma_mean_energy_keV           air-kerma-weighted mean energy, keV\n"
               "  effective_energy_keV            energy at which aluminium's coefficient is "
               "ln 2 / HVL1 (log-log between channels above 2 keV), keV\n"
               "Numbers are printed in full precision; a figure undefined for the spectrum is "
               "null.");

    ParseResult result;
    try {
        app.parse(argc, argv);
        Options &o = result.options;
        o.kv = strictNumber(kv, "--kv");
        if (o.kv < 30 || o.kv > 150) {
            throw CLI::ValidationError("--kv", "the tube voltage must be from 30 to 150 kV");
        }
        o.angle = strictNumber(angle, "--angle");
        o.inherentMm = strictNumber(inherent, "--inherent");
        o.alMm = strictNumber(al, "--al");
        o.cuMm = strictNumber(cu, "--cu");
        o.rectifierMode =
            std::map<std::string, int>{{"cp", 1}, {"3p12", 2}, {"1p", 3}}.at(waveform);
        o.channelWidthMode =
            std::map<std::string, int>{{"0.2", 1}, {"0.5", 2}, {"1.0", 3}, {"1", 3}}.at(width);
        o.quantityMode =
            std::map<std::string, int>{{"fluence", 1}, {"exposure", 2}, {"energy", 3}}.at(quantity);
        if (filters.size() > 3) {
            throw CLI::ValidationError("--filter", "at most three material filters can be set");
        }
        for (const std::string &f : filters) {
            o.filters.push_back(parseFilter(f));
        }
        o.dataDir = dataDir;
        o.resultFile = resultFile;
        o.format = format == "json"      ? OutputFormat::Json
                   : format == "table"   ? OutputFormat::Table
                   : format == "quality" ? OutputFormat::Quality
                                         : OutputFormat::Csv;
        result.run = true;
    } catch (const CLI::CallForHelp &e) {
        result.exitCode = app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        result.exitCode = app.exit(e);
    } catch (const CLI::ParseError &e) {
        std::cerr << "kestrane-calc: " << e.what() << "\n"
                  << "Run with --help for the options.\n";
        result.exitCode = 2;
    }
    return result;
}

} // namespace cli
