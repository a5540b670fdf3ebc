/*
 * Computes the beam quality of a channelled photon spectrum. After checking the width and every
 * span, one pass sums fluence and air kerma per channel. The normalised kerma weights of the
 * channels above zero go to the layer solver once for aluminium and once for copper. `layersOf`
 * turns the solver's half and quarter thicknesses in cm into HVL1, HVL2 and homogeneity, and the
 * aluminium HVL1 is mapped back to an effective energy on the aluminium column. `beamQualityWith`
 * carries solver options and adds up the solver's evaluations over both materials; `beamQuality`
 * calls it with default options and keeps only the figures.
 */
#include "beamquality.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calcerror.h"
#include "inputs.h"
#include "layersolver.h"

namespace calc {

namespace {

void refuse(const std::string &detail)
{
    throw CalcError(ErrorKind::BadInput, "", 0, detail);
}

// Index 0 is skipped, so `channels` channels need `channels` + 1 values: 150 channels need 151.
void checkSpan(std::span<const double> values, int channels, const char *name)
{
    if (values.size() < static_cast<std::size_t>(channels) + 1) {
        refuse(std::string(name) + " holds " + std::to_string(values.size()) +
               " values; channels 1.." + std::to_string(channels) + " need " +
               std::to_string(channels + 1) + " (index 0 unused)");
    }
    // One pass without branches finds whether any value is out; only then is it looked for.
    bool anyOut = false;
    for (int i = 1; i <= channels; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        // A comparison with NaN is false and +inf is above the largest double, so NaN, infinities
        // and negatives all set the flag; -0.0 passes as >= 0.
        anyOut |= !(v >= 0 && v <= std::numeric_limits<double>::max());
    }
    for (int i = 1; anyOut && i <= channels; ++i) {
        const double v = values[static_cast<std::size_t>(i)];
        // This is the same test as the first loop for every value, so once the flag is set this
        // loop always throws, naming the lowest bad channel.
        if (!(std::isfinite(v) && v >= 0)) {
            refuse(std::string(name) + " of channel " + std::to_string(i) +
                   " is negative or not a finite number");
        }
    }
}

/// Energy in keV where the aluminium column equals `mu`, by log-log interpolation between
/// neighbouring channels on its falling branch above 2 keV, or empty.
std::optional<double> energyOfAluminiumMu(std::span<const double> muAluminium, int channels,
                                          double widthKeV, double mu)
{
    // Reads channel i of the column by value of the captured span; callers keep i within 1 ..
    // channels.
    const auto at = [muAluminium](int i) { return muAluminium[static_cast<std::size_t>(i)]; };
    int first = 1;
    // The first channel whose energy exceeds 2 keV; the 1e-9 keeps an energy of exactly 2 keV out.
    // Width 0.2 gives channel 11 (2.2 keV), width 0.5 gives channel 5 (2.5 keV) and width 1.0
    // gives channel 3.
    while (first <= channels && !(first * widthKeV > 2.0 + 1e-9)) {
        ++first;
    }
    int last = first;
    // The branch grows while the next coefficient is positive and strictly lower, so it ends at
    // the first 0 or at the first rise, such as an absorption edge.
    while (last < channels && at(last + 1) > 0 && at(last + 1) < at(last)) {
        ++last;
    }
    // Empty when no channel lies above 2 keV or the first channel's coefficient is not positive.
    if (first > channels || !(at(first) > 0)) {
        return std::nullopt;
    }
    // HVL1 is solved to about 1e-13, not exactly: a coefficient that close to an end of the
    // branch is on it (a single line at the first or last channel gives that channel's energy).
    constexpr double kSlack = 1e-9;
    if (mu > at(first) && mu <= at(first) * (1 + kSlack)) {
        mu = at(first);
    }
    if (mu < at(last) && mu >= at(last) * (1 - kSlack)) {
        mu = at(last);
    }
    // A coefficient above the branch's start or below its end has no energy on the branch.
    if (mu > at(first) || mu < at(last)) {
        return std::nullopt;
    }
    // A one-channel branch gives that channel's energy, since there is no pair to interpolate
    // between.
    if (first == last) {
        return first * widthKeV;
    }
    int i = first;
    // Stops at the first i with mu(i + 1) <= mu; it never passes `last`, because mu >= mu(last)
    // there.
    while (at(i + 1) > mu) {
        ++i;
    }
    // Now mu(i) >= mu >= mu(i + 1) > 0 on a strictly falling pair.
    const double e0 = i * widthKeV;
    const double e1 = (i + 1) * widthKeV;
    // f is where mu lies between the two coefficients on a log scale. With mu(i) = 4, mu(i + 1) =
    // 2 and mu = 2.83, f = ln 0.7075 / ln 0.5 = 0.5. At 20 and 21 keV that gives 20 * sqrt(1.05) =
    // 20.49 keV.
    const double f = std::log(mu / at(i)) / std::log(at(i + 1) / at(i));
    return std::exp(std::log(e0) + f * std::log(e1 / e0));
}

/// HVL1, HVL2 and homogeneity in mm for one material.
struct Layers
{
    std::optional<double> hvl1Mm;
    std::optional<double> hvl2Mm;
    std::optional<double> homogeneity;
    // HVL1 in cm as the solver returned it; ln 2 / HVL1 then gives a coefficient per cm for the
    // effective energy.
    std::optional<double> hvl1Cm;
};

/// The channels with air kerma: their normalised weights and their channel numbers.
struct WeightedChannels
{
    // Parallel to `channel`, with the same length; the weights are kerma / total kerma.
    std::vector<double> weight;
    std::vector<int> channel;
};

// Picks each weighted channel's coefficient in the same order as the weights and solves with the
// reference solver or the one for `options.level`. It adds the solver's evaluations to the
// caller's counter.
Layers layersOf(const WeightedChannels &weighted, std::span<const double> mu,
                const LayerSolverOptions &options, int &evaluations)
{
    std::vector<double> muOfWeighted(weighted.channel.size());
    for (std::size_t j = 0; j < weighted.channel.size(); ++j) {
        muOfWeighted[j] = mu[static_cast<std::size_t>(weighted.channel[j])];
    }
    const LayerThicknesses solved = options.reference
                                        ? solveLayersReference(weighted.weight, muOfWeighted)
                                        : solveLayers(weighted.weight, muOfWeighted, options.level);
    evaluations += solved.evaluations;
    Layers layers;
    layers.hvl1Cm = solved.halfCm;
    const std::optional<double> quarter = solved.quarterCm;
    if (layers.hvl1Cm) {
        layers.hvl1Mm = mmFromCm(*layers.hvl1Cm);
    }
    // HVL2 = QVL - HVL1, written even when it is not positive; homogeneity is only set when HVL2 >
    // 0, which keeps the ratio from dividing by 0 or coming out negative.
    if (layers.hvl1Cm && quarter) {
        const double hvl2 = *quarter - *layers.hvl1Cm;
        layers.hvl2Mm = mmFromCm(hvl2);
        if (hvl2 > 0) {
            layers.homogeneity = *layers.hvl1Cm / hvl2;
        }
    }
    return layers;
}

} // namespace

SolvedBeamQuality beamQualityWith(std::span<const double> fluence,
                                  std::span<const double> muAluminium,
                                  std::span<const double> muCopper, std::span<const double> muEnAir,
                                  int channels, double widthKeV, const LayerSolverOptions &options)
{
    // The checks run in this order and the first failure throws, so a bad width is reported before
    // any bad span.
    if (channels < 1) {
        refuse("the spectrum needs at least one channel");
    }
    if (!(std::isfinite(widthKeV) && widthKeV > 0)) {
        refuse("the channel width must be a positive finite number of keV");
    }
    checkSpan(fluence, channels, "the photon fluence");
    checkSpan(muAluminium, channels, "the aluminium coefficient");
    checkSpan(muCopper, channels, "the copper coefficient");
    checkSpan(muEnAir, channels, "the air energy-absorption coefficient");

    double fluenceSum = 0;
    double fluenceEnergySum = 0;
    double kermaSum = 0;
    double kermaEnergySum = 0;
    // Sized channels + 1 so that index i is channel i; index 0 stays 0.
    std::vector<double> kerma(static_cast<std::size_t>(channels) + 1, 0.0);
    for (int i = 1; i <= channels; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double energy = i * widthKeV;
        fluenceSum += fluence[k];
        fluenceEnergySum += fluence[k] * energy;
        // Air-kerma weight of the channel: fluence 100 at 50 keV with muEnAir 0.02 gives 100.
        kerma[k] = fluence[k] * energy * muEnAir[k];
        kermaSum += kerma[k];
        kermaEnergySum += kerma[k] * energy;
    }
    // Every value was checked to be 0 or more, so a zero sum means every channel is 0.
    if (fluenceSum == 0) {
        throw CalcError(ErrorKind::AllFiltered, "", 0,
                        "the spectrum is 0 in every channel: it has no beam quality");
    }
    // Each value is finite, but their products with the energy can still add up to infinity.
    if (!std::isfinite(fluenceEnergySum) || !std::isfinite(kermaEnergySum)) {
        refuse("the spectrum's sums are not finite (values too large)");
    }

    LayerSolverOptions solver = options;
    // A level other than the best is kept only if it is in the supported list; otherwise the
    // portable code is used.
    if (solver.level != bestSimdLevel()) {
        const std::vector<SimdLevel> supported = supportedSimdLevels();
        if (std::find(supported.begin(), supported.end(), solver.level) == supported.end()) {
            solver.level = SimdLevel::Portable;
        }
    }
    SolvedBeamQuality solved;
    BeamQuality &quality = solved.quality;
    quality.meanEnergyKeV = fluenceEnergySum / fluenceSum;
    // The channels whose normalised kerma weight is above 0 (none without kerma).
    WeightedChannels weighted;
    if (kermaSum > 0) {
        quality.kermaMeanEnergyKeV = kermaEnergySum / kermaSum;
        weighted.weight.reserve(static_cast<std::size_t>(channels));
        weighted.channel.reserve(static_cast<std::size_t>(channels));
        for (int i = 1; i <= channels; ++i) {
            const double k = kerma[static_cast<std::size_t>(i)];
            // The second test drops a positive kerma whose ratio to the total rounds to 0, so
            // every weight handed on is above 0.
            if (k > 0 && k / kermaSum > 0) {
                weighted.weight.push_back(k / kermaSum);
                weighted.channel.push_back(i);
            }
        }
    }
    // Both materials get the same weights, and both add their evaluations to one counter.
    const Layers al = layersOf(weighted, muAluminium, solver, solved.evaluations);
    const Layers cu = layersOf(weighted, muCopper, solver, solved.evaluations);
    quality.hvl1AlMm = al.hvl1Mm;
    quality.hvl2AlMm = al.hvl2Mm;
    quality.homogeneityAl = al.homogeneity;
    quality.hvl1CuMm = cu.hvl1Mm;
    quality.hvl2CuMm = cu.hvl2Mm;
    quality.homogeneityCu = cu.homogeneity;
    if (al.hvl1Cm) {
        // With HVL1 = 0.3 cm the coefficient sought is 0.693 / 0.3 = 2.31 per cm; there is no
        // effective energy without an aluminium HVL1.
        quality.effectiveEnergyKeV =
            energyOfAluminiumMu(muAluminium, channels, widthKeV, std::log(2.0) / *al.hvl1Cm);
    }
    return solved;
}

BeamQuality beamQuality(std::span<const double> fluence, std::span<const double> muAluminium,
                        std::span<const double> muCopper, std::span<const double> muEnAir,
                        int channels, double widthKeV)
{
    // Default solver options; the evaluation count is dropped.
    return beamQualityWith(fluence, muAluminium, muCopper, muEnAir, channels, widthKeV,
                           LayerSolverOptions{})
        .quality;
}

} // namespace calc
