// kestrane-calc: the calculation of the Kestrane window on the command line, for scripting.
#include <cstdio>
#include <iostream>
#include <memory>

#include "beamquality.h"
#include "calcerror.h"
#include "datalookup.h"
#include "materialfile.h"
#include "options.h"
#include "output.h"
#include "spectrumcalc.h"

namespace {

/// A filter file given by bare name is looked up in the working folder, then in the --data-dir
/// folder when one is given, else in the installed data folders; a path is taken as it is.
std::filesystem::path resolveFilter(const std::filesystem::path &file,
                                    const std::filesystem::path &dataDir)
{
    if (dataDir.empty()) {
        return calc::findDataFile(file, calc::ErrorKind::MaterialMissing);
    }
    std::error_code ec;
    if (file.is_relative() && !std::filesystem::exists(file, ec) &&
        std::filesystem::exists(dataDir / file, ec)) {
        return dataDir / file;
    }
    return file;
}

int run(const cli::Options &o)
{
    // The state is large (several thousand doubles): keep it off the stack.
    auto state = std::make_unique<calc::CalcState>();
    // Material filters take the grid of the width in force when they are set.
    state->ChannelWidthMode = static_cast<calc::ChannelWidth>(o.channelWidthMode);
    for (const cli::FilterOption &f : o.filters) {
        const calc::MaterialFile material =
            calc::readMaterialFile(resolveFilter(f.file, o.dataDir));
        calc::addMaterialFilter(*state, material, f.thicknessMm);
    }
    calc::Inputs inputs;
    inputs.tubeVoltage = o.kv;
    inputs.targetAngle = o.angle;
    inputs.inherentFilterAlMm = o.inherentMm;
    inputs.addedFilterAlMm = o.alMm;
    inputs.addedFilterCuMm = o.cuMm;
    inputs.waveform = static_cast<calc::Waveform>(o.rectifierMode);
    inputs.width = static_cast<calc::ChannelWidth>(o.channelWidthMode);
    inputs.quantity = static_cast<calc::Quantity>(o.quantityMode);
    inputs.filters = calc::materialFiltersOf(*state);

    calc::CalcContext context;
    context.dataDir = o.dataDir;
    context.writeResultFile = o.resultFile;
    // The beam quality comes from the photon fluence, before the quantity conversion.
    calc::BeamQuality quality;
    context.fluence = [&quality, &o](const calc::CalcState &s) {
        quality = calc::beamQuality(s.Spectrum, s, o.channelWidthMode);
    };
    if (o.resultFile) {
        context.resultFile = calc::resultFilePath({}, calc::userCacheFolder());
    }
    calc::calculate(inputs, *state, context);

    const std::string text = cli::formatSpectrum(o, *state, quality);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const cli::ParseResult parsed = cli::parseOptions(argc, argv);
    if (!parsed.run) {
        return parsed.exitCode;
    }
    try {
        return run(parsed.options);
    } catch (const calc::CalcError &e) {
        std::cerr << "kestrane-calc: " << e.what() << "\n";
        return 1;
    }
}
