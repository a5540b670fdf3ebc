/*
 * Builds the kestrane-calc command line with CLI11 and turns it into a ParseResult. parseOptions
 * registers every option against local strings, a SweepTexts and a MeasuredTexts, with help texts
 * generated from the calculation's and the report's tables, then parses. The typed settings become
 * an Options, conditionsOf turns the sweep product or conditions file into the condition list,
 * checkRun rejects settings that allow one condition only, and the measured options are resolved
 * last against that list. Misuse ends in exit code 2 with a message on standard error, help and
 * version in CLI11's own exit code, and only a parse that throws nothing sets run.
 */
#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <iostream>

#include "channelwidth.h"
#include "conditions.h"
#include "kestraneversion.h"
#include "measured.h"
#include "usageerror.h"

namespace cli {

namespace {

/// The quantity `name` stands for; `name` is one of the table's (CLI11 checked it).
calc::Quantity quantityNamed(const std::string &name)
{
    // Linear search of the quantity table by its command-line name; the PhotonFluence fallback
    // below is reached only for a name outside the table, which the IsMember check on --quantity
    // refuses before this runs.
    for (const calc::QuantityFacts &q : calc::kQuantityFacts) {
        if (name == q.name) {
            return q.quantity;
        }
    }
    return calc::Quantity::PhotonFluence;
}

// The names in table order, the set that CLI11's IsMember check on --quantity accepts.
std::vector<std::string> quantityNames()
{
    std::vector<std::string> names;
    for (const calc::QuantityFacts &q : calc::kQuantityFacts) {
        names.emplace_back(q.name);
    }
    return names;
}

/// The format `name` stands for; `name` is one of the table's (CLI11 checked it).
OutputFormat formatNamed(const std::string &name)
{
    // Same lookup as quantityNamed over the output-format table; the Csv fallback covers only
    // names IsMember would already have refused.
    for (const report::FormatFacts &f : report::kOutputFormats) {
        if (name == f.name) {
            return f.format;
        }
    }
    return OutputFormat::Csv;
}

std::vector<std::string> formatNames()
{
    std::vector<std::string> names;
    for (const report::FormatFacts &f : report::kOutputFormats) {
        names.emplace_back(f.name);
    }
    return names;
}

/// "name (description)", or the name alone without a description.
std::string described(std::string_view name, std::string_view description)
{
    // Example: name "x" with description "y" gives "x (y)"; with an empty description it gives
    // "x".
    return std::string(name) + (description.empty() ? "" : " (" + std::string(description) + ")");
}

std::string waveformHelp()
{
    std::string text = "Voltage waveform: ";
    // An entry whose waveform equals the table's first gets no separator, so the list opens
    // without a leading comma and later entries are joined by ", ".
    for (const calc::WaveformFacts &w : calc::kWaveformFacts) {
        text += (w.waveform == calc::kWaveformFacts.front().waveform ? "" : ", ") +
                described(w.name, w.description);
    }
    return text;
}

std::string widthHelp()
{
    std::string text = "Channel width in keV: ";
    // The first width gets no separator, the last is joined by " or " and the others by ", ":
    // three widths a, b, c read "a, b or c", and a single one stands alone.
    for (std::size_t k = 0; k < calc::kWidthFacts.size(); ++k) {
        text += std::string(k == 0                              ? ""
                            : k + 1 == calc::kWidthFacts.size() ? " or "
                                                                : ", ") +
                std::string(calc::kWidthFacts[k].shortKeV);
    }
    return text;
}

std::string quantityHelp()
{
    std::string text = "Quantity: ";
    // Joined as in waveformHelp, the table's first quantity opening the list.
    for (const calc::QuantityFacts &q : calc::kQuantityFacts) {
        text += (q.quantity == calc::kQuantityFacts.front().quantity ? "" : ", ") +
                described(q.name, q.description);
    }
    return text;
}

/// The formats with a description, then the Monte Carlo sources (described in the footer).
std::string formatHelp()
{
    std::string text = "Output: ";
    std::string sources;
    // Source formats are gathered apart for the tail of the text, and other formats with an empty
    // description are left out of the help. Each listed format ends in ", ", which the closing "or
    // a Monte Carlo source" follows.
    for (const report::FormatFacts &f : report::kOutputFormats) {
        if (f.source) {
            sources += (sources.empty() ? "" : ", ") + std::string(f.name);
        } else if (!f.description.empty()) {
            text += described(f.name, f.description) + ", ";
        }
    }
    return text + "or a Monte Carlo source (see below): " + sources;
}

/// The condition columns of the many-spectra outputs, as the footer lists them: "kv,angle,...".
std::string conditionColumnList()
{
    std::string text;
    // Only columns of the Condition group are listed, joined by commas without spaces, so the
    // footer's list follows kConditionColumns.
    for (const ConditionColumn &column : kConditionColumns) {
        if (column.group == ColumnGroup::Condition) {
            text += (text.empty() ? "" : ",") + std::string(column.name);
        }
    }
    return text;
}

/// The conditions of the command line, every one checked.
ConditionList conditionsOf(const SweepTexts &texts, const Options &common,
                           const std::string &conditionsFile, bool &many)
{
    // The product of every sweeping option; with no conditions file its size alone decides whether
    // the run has many conditions.
    ConditionList product = sweepProduct(texts, common);
    if (conditionsFile.empty()) {
        many = product.size() > 1;
        return product;
    }
    // A conditions file needs the options to describe exactly one condition, which product.at(0)
    // hands to readConditionsFile together with the file name.
    if (product.size() > 1) {
        throw UsageError("--conditions: lists and ranges of options cannot be combined with a "
                         "conditions file");
    }
    // A conditions file marks the run as many even when it holds a single row.
    many = true;
    return ConditionList(readConditionsFile(conditionsFile, product.at(0)));
}

// Checks that need the full condition list, so they run after conditionsOf: --result-file and each
// Monte Carlo source format allow one condition only, and a source format also needs the photon
// fluence quantity. The count is tested before the quantity, so a source run over many conditions
// reports the count.
void checkRun(const ConditionList &conditions, const Options &common)
{
    if (conditions.size() > 1 && common.resultFile) {
        throw UsageError("--result-file: the result file holds one spectrum, the run computes " +
                         std::to_string(conditions.size()));
    }
    if (isSourceFormat(common.format)) {
        if (conditions.size() > 1) {
            throw UsageError("--format: a Monte Carlo source file holds one spectrum, the run "
                             "computes " +
                             std::to_string(conditions.size()));
        }
        if (common.quantity != calc::Quantity::PhotonFluence) {
            throw UsageError("--format: a Monte Carlo source is a photon fluence spectrum; "
                             "leave out --quantity");
        }
    }
}

} // namespace

ParseResult parseOptions(int argc, char **argv)
{
    CLI::App app{"Computes the photon spectrum of a diagnostic X-ray tube with a tungsten target "
                 "(Tucker's semi-empirical formula), as the Kestrane window does, and prints it "
                 "normalised to its maximum.",
                 "kestrane-calc"};
    SweepTexts texts;
    // The run's defaults, as --help shows them.
    std::string quantity{calc::quantityName(RunSettings().quantity)};
    std::string format{report::formatFacts(RunSettings().format).name};
    std::string conditionsFile;
    std::string dataDir;
    bool resultFile = false;

    // Options that sweep are listed in the order of the product; LIST marks them.
    app.add_option("--kv", texts.kv, "Peak tube voltage in kV, 30 to 150")
        ->type_name("LIST")
        ->capture_default_str();
    // --rqr has no capture_default_str, so the help shows no default for it; its clash with --kv
    // or --target-hvl1 is checked after parsing.
    app.add_option("--rqr", texts.rqr,
                   "IEC 61267 quality RQR2 ... RQR10 in place of --kv: sets the voltage (40, 50, "
                   "60, 70, 80, 90, 100, 120, 150 kV) and --target-hvl1 (1.42, 1.78, 2.19, 2.58, "
                   "3.01, 3.48, 3.97, 5.00, 6.57 mm Al)")
        ->type_name("LIST");
    app.add_option("--angle", texts.angle, "Target angle in degrees")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--inherent", texts.inherent,
                   "Inherent filtration in mm of aluminium equivalent")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--al", texts.al, "Added aluminium filter in mm")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--cu", texts.cu, "Added copper filter in mm")
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--target-hvl1", texts.targetHvl1,
                   "Adds on top of --al the aluminium for which HVL1 equals this many mm Al")
        ->type_name("LIST");
    app.add_option("--waveform", texts.waveform, waveformHelp())
        ->type_name("LIST")
        ->capture_default_str();
    app.add_option("--width", texts.width, widthHelp())->type_name("LIST")->capture_default_str();
    // IsMember makes CLI11 reject any quantity outside the table's names, which lets quantityNamed
    // assume a known name.
    app.add_option("--quantity", quantity, quantityHelp())
        ->check(CLI::IsMember(quantityNames()))
        ->capture_default_str();
    // take_all sets CLI11's policy of keeping every value given to --filter.
    app.add_option("--filter", texts.filters,
                   "Material filter FILE:MM (a .ele or .mix material file and its thickness in "
                   "mm, MM a LIST); up to three, set in the order given")
        ->take_all();
    app.add_option("--conditions", conditionsFile,
                   "CSV file of conditions, one spectrum per row (see below)");
    app.add_option("--data-dir", dataDir,
                   "Folder of MUs02.dat and MUs05.dat (default: the working folder, then the "
                   "installed data folder share/kestrane)");
    // A flag: present sets resultFile true, and checkRun refuses it once the run holds more than
    // one condition.
    app.add_flag("--result-file", resultFile,
                 "Also leave B_SPCTL.temp in the working folder, as the program does (in the "
                 "user's cache folder when the working folder is read-only; one condition only)");
    // CLI11 throws CallForVersion for this flag during parse; the catch below prints the version
    // and exits.
    app.set_version_flag("--version", std::string("kestrane-calc ") + KESTRANE_VERSION,
                         "Print the version and exit");
    app.add_option("--format", format, formatHelp())
        ->check(CLI::IsMember(formatNames()))
        ->capture_default_str();
    MeasuredTexts measuredTexts;
    // Registers the measured-spectrum options into the same app, filling measuredTexts; they are
    // resolved only after the conditions are known.
    addMeasuredOptions(app, measuredTexts);
    // The condition column list comes from kConditionColumns and the measured-spectrum part from
    // measuredHelp, so both follow their tables and functions.
    app.footer(
        "Many conditions: a LIST is a number 80, a list 60,80,100 or an inclusive range\n"
        "START:STOP:STEP whose values are computed in decimal from the texts as typed (0:1:0.1\n"
        "gives exactly 0.1, 0.2 ... 1; a step that does not divide the span stops at the last\n"
        "value not above STOP); --waveform and --width take lists of names. The run computes\n"
        "every combination, the options in the order listed above with the last varying fastest,\n"
        "and prints one output: csv in long form (the condition columns\n" +
        conditionColumnList() +
        ", with a target also target-hvl1 and\n"
        "target_al_mm, with RQR qualities rqr after kv, then energy_keV and the value), json\n"
        "as an array of the single-run objects, quality as one row per condition after the\n"
        "condition columns, table as the\n"
        "single-run tables one after another. One condition prints as it always has. Every input\n"
        "is checked first: a bad value (a thickness below 0 included) names its option or file\n"
        "line, exits with 2 and prints nothing. The output streams in condition order, computed\n"
        "in blocks, so memory does not grow with the number of conditions; a condition that\n"
        "cannot be computed ends the run with exit 1 after the conditions before it, naming it.\n"
        "A run may hold up to 1000000000 conditions (an option's list, and a conditions file, up\n"
        "to 100000 values or rows). A write that fails (a full disk) exits with 1 naming the\n"
        "cause. On a terminal, standard error shows the conditions done and the time left.\n"
        "Example:\n"
        "  kestrane-calc --kv 60:120:20 --waveform cp,1p > sweep.csv\n"
        "\n"
        "Conditions file (--conditions): CSV whose header names any of the condition columns and\n"
        "target-hvl1, rqr; each further line is one spectrum (filter: FILE:MM items separated by\n"
        "';'); an empty field or a missing column takes the options' value; a line starting with\n"
        "'#' is a comment; waveform names in any letter case. Example:\n"
        "  printf 'kv,waveform,filter\\n80,1p,Sn.ele:0.1\\n120,cp,\\n' > runs.csv &&\n"
        "  kestrane-calc --conditions runs.csv\n"
        "\n"
        "Monte Carlo sources (one condition, photon fluence): channel i (energy i*w) is the bin\n"
        "(i - 1/2)*w to (i + 1/2)*w in MeV, from the first to the last channel that is not 0, the\n"
        "values normalised to sum 1, after comment lines naming the conditions and the version.\n"
        "mcnp: SDEF ... ERG=D1, SI1 H edges, SP1 D 0 and the probabilities, within 80 columns;\n"
        "egsnrc: .spectrum (title, n, Emin, 0, then upper edge and probability per bin); geant4:\n"
        "GPS macro of a user energy histogram; phits: [ Source ] with e-type = 1. Example:\n"
        "  kestrane-calc --kv 80 --al 2 --format geant4 > source.mac\n"
        "\n"
        "Target half-value layer: --target-hvl1 MM solves the aluminium added on top of --al for\n"
        "which HVL1 is MM mm Al (to 1e-6 mm), shown as target_al_mm in the json inputs and the\n"
        "quality output; a target below the beam's own HVL1 or beyond aluminium's reach is an\n"
        "error (exit 1). --rqr N sets the voltage and target of RQR N. Example:\n"
        "  kestrane-calc --rqr 2:10:1 --format quality\n"
        "\n"
        "Beam quality (json \"quality\", --format table and quality) is taken from the "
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
        "null." +
        measuredHelp());

    ParseResult result;
    try {
        app.parse(argc, argv);
        // CLI11 only counts occurrences, so the --rqr exclusion is tested here after parse and
        // thrown as a UsageError, exiting with 2 like any other misuse.
        if (app.count("--rqr") > 0 && (app.count("--kv") > 0 || app.count("--target-hvl1") > 0)) {
            throw UsageError("--rqr sets the voltage and the target HVL1: leave out --kv and "
                             "--target-hvl1");
        }
        // Only the run settings are filled here; the condition values come from the sweep texts
        // inside conditionsOf, which takes this Options as the common part.
        Options common;
        common.quantity = quantityNamed(quantity);
        common.dataDir = dataDir;
        common.resultFile = resultFile;
        common.format = formatNamed(format);
        // The order matters: conditionsOf builds the list, checkRun needs it, and measuredRunOf
        // checks the measured options against it; result.many is set through conditionsOf's
        // reference.
        result.conditions = conditionsOf(texts, common, conditionsFile, result.many);
        checkRun(result.conditions, common);
        result.measured = measuredRunOf(measuredTexts, result.conditions);
        // Reached only when nothing threw; each catch below leaves run false and sets an exit code
        // instead.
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
