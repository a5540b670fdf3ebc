/*
 * Finds the thickness of added aluminium that raises a spectrum's first half-value layer to a
 * target. A lambda filters the fluence by exp(-mu·x) and asks beamQuality for HVL1. Targets below
 * the bare beam's HVL1, or at or beyond the limit that only the hardest channel reaches, are
 * refused with a BadInput error. Otherwise the thickness doubles from 1 mm until HVL1 reaches the
 * target, and bisection then narrows it to 1e-7 mm.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "beamquality.h"
#include "calcerror.h"
#include "calculation.h"
#include "doubletext.h"
#include "inputs.h"

namespace calc {

namespace {

std::string mm(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.4f mm Al", value);
    return buffer;
}

[[noreturn]] void refuse(const std::string &detail)
{
    throw CalcError(ErrorKind::BadInput, "", 0, detail);
}

/// Widest search: a metre of aluminium leaves nothing of any diagnostic spectrum.
constexpr double kMostAluminiumMm = 1000;
/// Width of the final bracket, mm.
constexpr double kToleranceMm = 1e-7;

} // namespace

double aluminiumForHvl1(const Spectrum &spectrum, const Tables &tables, double targetMm)
{
    const ChannelWidth width = spectrum.width;
    const ChannelArray &fluence = spectrum.fluence;
    const ChannelArray &muAluminium = tables.columns.aluminium;
    const std::size_t count = static_cast<std::size_t>(channelCount(width));
    // Index 0 stays 0, and channels 1..count are rewritten on every call of the lambda, so one
    // buffer serves the whole search.
    std::vector<double> filtered(count + 1, 0.0);
    // HVL1 with x mm of aluminium added; empty when nothing is left to measure.
    const auto hvl1 = [&](double x) -> std::optional<double> {
        for (std::size_t i = 1; i <= count; ++i) {
            filtered[i] = fluence[i] * std::exp(-muAluminium[i] * cmFromMm(x));
        }
        try {
            return beamQuality(filtered, muAluminium, tables.columns.copper, tables.columns.air,
                               static_cast<int>(count), channelWidth(width))
                .hvl1AlMm;
        } catch (const CalcError &) {
            return std::nullopt; // every channel absorbed
        }
    };

    // The beam's own HVL1 is the least any added aluminium can give, so a target below it is
    // refused at once.
    const std::optional<double> bare = hvl1(0);
    if (!bare) {
        refuse("the spectrum has no first half-value layer to adjust");
    }
    if (targetMm < *bare) {
        refuse("the beam already has an HVL1 of " + mm(*bare) +
               " without added aluminium; a "
               "target of " +
               shortestText(targetMm) + " mm Al lies below it");
    }
    // The limit of ever more aluminium: the hardest channel alone.
    double smallest = std::numeric_limits<double>::infinity();
    // Channels with no fluence are skipped, since they cannot harden the beam.
    for (std::size_t i = 1; i <= count; ++i) {
        if (fluence[i] > 0) {
            smallest = std::min(smallest, muAluminium[i]);
        }
    }
    // ln 2 over the smallest coefficient is the half-value layer in cm of that channel alone, and
    // the factor 10 gives mm; a NaN target also fails the next test and is refused.
    const double limitMm = 10 * std::log(2.0) / smallest;
    if (!(targetMm < limitMm)) {
        refuse("added aluminium raises this beam's HVL1 from " + mm(*bare) + " toward at most " +
               mm(limitMm) + "; a target of " + shortestText(targetMm) + " mm Al is out of reach");
    }

    double low = 0;
    double high = 1;
    for (;;) {
        const std::optional<double> h = hvl1(high);
        // Doubling gives 1, 2, 4 … 1024 mm; at 1024 mm the search stops and refuses, as it does
        // when filtering leaves nothing.
        if (!h || high > kMostAluminiumMm) {
            refuse("a target of " + shortestText(targetMm) + " mm Al" +
                   " needs more aluminium than leaves anything "
                   "of the spectrum (this beam reaches " +
                   mm(*hvl1(low)) + ")");
        }
        if (*h >= targetMm) {
            break;
        }
        low = high;
        high *= 2;
    }
    // Throughout, low gives an HVL1 below the target (or is 0), and high reaches it or absorbs
    // everything; a middle with no HVL1 counts as too much aluminium.
    while (high - low > kToleranceMm) {
        const double middle = 0.5 * (low + high);
        const std::optional<double> h = hvl1(middle);
        if (h && *h < targetMm) {
            low = middle;
        } else {
            high = middle;
        }
    }
    // The midpoint lies within 5e-8 mm of both ends of the final bracket.
    return 0.5 * (low + high);
}

} // namespace calc
