#include "options.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <map>

#include "conditions.h"
#include "kestraneversion.h"
#include "usageerror.h"

namespace cli {

namespace {

const char *kSweepNote = " (a list 60,80,100 or a range START:STOP:STEP sweeps it)";

/// The conditions of the command line, every one checked.
std::vector<Options> conditionsOf(const SweepTexts &texts, const Options &common,
                                  const std::string &conditionsFile, bool &many)
{
    std::vector<Options> product = expandSweeps(texts, common);
    if (conditionsFile.empty()) {
        many = product.size() > 1;
        return product;
    }
    if (product.size() > 1) {
        throw UsageError("--conditions: lists and ranges of options cannot be combined with a "
                         "conditions file");
    }
    many = true;
    return readConditionsFile(conditionsFile, product.front());
}

void checkRun(const std::vector<Options> &conditions, const Options &common, bool many)
{
    if (many && common.resultFile) {
        throw UsageError("--result-file: the result file holds one spectrum, the run computes " +
                         std::to_string(conditions.size()));
    }
    if (isSourceFormat(common.format)) {
        if (many) {
            throw UsageError("--format: a Monte Carlo source file holds one spectrum, the run "
                             "computes " +
                             std::to_string(conditions.size()));
        }
        if (common.quantityMode != 1) {
            throw UsageError("--format: a Monte Carlo source is a photon fluence spectrum; "
                             "leave out --quantity");
        }
    }
}

} // namespace

bool isSourceFormat(OutputFormat format)
{
    return format == OutputFormat::Mcnp || format == OutputFormat::Egsnrc ||
           format == OutputFormat::Geant4 || format == OutputFormat::Phits;
}

std::string quantityName(int quantityMode)
{
    // Indexed by the quantity's number 1 .. 3; any other number reads as fluence.
    constexpr const char *kNames[] = {"fluence", "exposure", "energy"};
    return kNames[quantityMode >= 1 && quantityMode <= 3 ? quantityMode - 1 : 0];
}

std::string waveformName(int rectifierMode)
{
    switch (rectifierMode) {
    case 2:
        return "3p12";
    case 3:
        return "1p";
    default:
        return "cp";
    }
}

std::string widthName(int channelWidthMode)
{
    switch (channelWidthMode) {
    case 1:
        return "0.2";
    case 2:
        return "0.5";
    default:
        return "1.0";
    }
}

ParseResult parseOptions(int argc, char **argv)
{
    CLI::App app{"Computes the photon spectrum of a diagnostic X-ray tube with a tungsten target "
                 "(Tucker's semi-empirical formula), as the Kestrane window does, and prints it "
                 "normalised to its maximum. Every numeric option takes a list 60,80,100 or an "
                 "inclusive range START:STOP:STEP (40:150:10), --waveform and --width a list: "
                 "the run computes every combination, the options in the order listed here with "
                 "the last varying fastest, and prints them in one output (csv: one row per "
                 "condition and channel; json: an array). Example: "
                 "kestrane-calc --kv 60:120:20 --waveform cp,1p --data-dir data",
                 "kestrane-calc"};
    SweepTexts texts;
    std::string quantity = "fluence", format = "csv", conditionsFile;
    std::string dataDir;
    bool resultFile = false;

    app.add_option("--kv", texts.kv, std::string("Peak tube voltage in kV, 30 to 150") + kSweepNote)
        ->capture_default_str();
    app.add_option("--rqr", texts.rqr,
                   "IEC 61267 radiation quality RQR2 ... RQR10: sets the voltage (40, 50, 60, 70, "
                   "80, 90, 100, 120, 150 kV) and --target-hvl1 (1.42, 1.78, 2.19, 2.58, 3.01, "
                   "3.48, 3.97, 5.00, 6.57 mm Al); takes the place of --kv. Example: --rqr 2:10:1 "
                   "--format quality");
    app.add_option("--angle", texts.angle, "Target angle in degrees")->capture_default_str();
    app.add_option("--inherent", texts.inherent,
                   "Inherent filtration in mm of aluminium equivalent")
        ->capture_default_str();
    app.add_option("--al", texts.al, "Added aluminium filter in mm")->capture_default_str();
    app.add_option("--cu", texts.cu, "Added copper filter in mm")->capture_default_str();
    app.add_option("--target-hvl1", texts.targetHvl1,
                   "Adds on top of --al the aluminium (mm) for which HVL1 equals this many mm Al "
                   "(solved to 1e-6 mm; shown as target_al_mm in json inputs and quality). "
                   "Example: --kv 70 --target-hvl1 2.58 --format quality");
    app.add_option("--waveform", texts.waveform,
                   "Voltage waveform: cp (constant potential), 3p12 (three-phase 12-peak), "
                   "1p (single-phase full-wave); a list cp,1p sweeps it")
        ->capture_default_str();
    app.add_option("--width", texts.width,
                   "Channel width in keV: 0.2, 0.5 or 1.0; a list 0.2,1.0 sweeps it")
        ->capture_default_str();
    app.add_option("--quantity", quantity,
                   "Quantity: fluence (photon fluence), exposure, energy (energy fluence)")
        ->check(CLI::IsMember({"fluence", "exposure", "energy"}))
        ->capture_default_str();
    app.add_option("--filter", texts.filters,
                   "Material filter FILE:MM (a .ele or .mix material file and its thickness in "
                   "mm, which may be a list or range: Sn.ele:0.1,0.2); up to three, set in the "
                   "order given")
        ->take_all();
    app.add_option("--conditions", conditionsFile,
                   "CSV file of conditions, one spectrum per row; its header names columns of "
                   "kv,angle,inherent,al,cu,waveform,width,filter (filter: FILE:MM items "
                   "separated by ';'); the options give the columns it leaves out. Example row "
                   "under 'kv,waveform,filter': 80,1p,Sn.ele:0.1");
    app.add_option("--data-dir", dataDir,
                   "Folder of MUs02.dat and MUs05.dat (default: the working folder, then the "
                   "installed data folder share/kestrane)");
    app.add_flag("--result-file", resultFile,
                 "Also leave B_SPCTL.temp in the working folder, as the program does (in the "
                 "user's cache folder when the working folder is read-only; one condition only)");
    app.set_version_flag("--version", std::string("kestrane-calc ") + KESTRANE_VERSION,
                         "Print the version and exit");
    app.add_option("--format", format,
                   "Output: csv (energy_keV and the quantity per channel), json (inputs, "
                   "channels and a \"quality\" object), table (inputs and beam quality above "
                   "the channel table), quality (only the beam quality: one name,value line per "
                   "figure; many conditions: one row each, the condition columns first), or a "
                   "Monte Carlo source of the photon fluence as a histogram in MeV (one "
                   "condition): mcnp (SI/SP cards), egsnrc (.spectrum), geant4 (GPS macro), "
                   "phits ([ Source ] with e-type = 1). Example: --kv 80 --format geant4 > "
                   "source.mac")
        ->check(
            CLI::IsMember({"csv", "json", "table", "quality", "mcnp", "egsnrc", "geant4", "phits"}))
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
        if (app.count("--rqr") > 0 && (app.count("--kv") > 0 || app.count("--target-hvl1") > 0)) {
            throw UsageError("--rqr sets the voltage and the target HVL1: leave out --kv and "
                             "--target-hvl1");
        }
        Options common;
        common.quantityMode =
            std::map<std::string, int>{{"fluence", 1}, {"exposure", 2}, {"energy", 3}}.at(quantity);
        common.dataDir = dataDir;
        common.resultFile = resultFile;
        common.format =
            std::map<std::string, OutputFormat>{
                {"csv", OutputFormat::Csv},       {"json", OutputFormat::Json},
                {"table", OutputFormat::Table},   {"quality", OutputFormat::Quality},
                {"mcnp", OutputFormat::Mcnp},     {"egsnrc", OutputFormat::Egsnrc},
                {"geant4", OutputFormat::Geant4}, {"phits", OutputFormat::Phits}}
                .at(format);
        result.conditions = conditionsOf(texts, common, conditionsFile, result.many);
        checkRun(result.conditions, common, result.many);
        result.run = true;
    } catch (const CLI::CallForHelp &e) {
        result.exitCode = app.exit(e);
    } catch (const CLI::CallForVersion &e) {
        result.exitCode = app.exit(e);
    } catch (const CLI::ParseError &e) {
        std::cerr << "kestrane-calc: " << e.what() << "\n"
                  << "Run with --help for the options.\n";
        result.exitCode = 2;
    } catch (const UsageError &e) {
        std::cerr << "kestrane-calc: " << e.what() << "\n"
                  << "Run with --help for the options.\n";
        result.exitCode = 2;
    }
    return result;
}

} // namespace cli
