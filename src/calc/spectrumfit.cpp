/*
 * Fits chosen conditions of the model spectrum to a measured grid spectrum by weighted least
 * squares with a free scale. `Problem` holds the measured channels, their weights and the start
 * request, and runs one full spectrum calculation per evaluation; `pointAt` turns parameters into
 * a model, its closed-form best scale and its chi-square. `levenberg` improves a point by damped
 * steps built from `normalEquations` and `solve`, and `profileVoltage` searches the tube voltage
 * on a grid, running `levenberg` on the other parameters at each voltage. `fitSpectrum` checks the
 * request, takes one of these two paths, then builds the covariance at the minimum and fills
 * `SpectrumFit`.
 */
#include "spectrumfit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calcerror.h"

namespace calc {

namespace {

using Matrix = std::vector<std::vector<double>>;

/// Solves a x = b by Gaussian elimination with partial pivoting; false when a is singular.
bool solve(Matrix a, std::vector<double> b, std::vector<double> &x)
{
    // `a` and `b` arrive by value, so elimination works in place on copies and the caller's matrix
    // stays intact; `a` must be n by n with n = b.size().
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) {
                pivot = r;
            }
        }
        // Written as not-greater-than-zero so that a NaN pivot also counts as singular; tiny
        // nonzero pivots pass and are caught by the finiteness test at the end.
        if (!(std::fabs(a[pivot][col]) > 0)) {
            return false;
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (std::size_t r = col + 1; r < n; ++r) {
            // Only rows below `col` and columns from `col` on change, since the columns left of
            // `col` are already zero there.
            const double f = a[r][col] / a[col][col];
            for (std::size_t c = col; c < n; ++c) {
                a[r][c] -= f * a[col][c];
            }
            b[r] -= f * b[col];
        }
    }
    x.assign(n, 0.0);
    // Counting down with `r-- > 0` visits n-1 .. 0 without the unsigned index wrapping.
    for (std::size_t r = n; r-- > 0;) {
        double s = b[r];
        for (std::size_t c = r + 1; c < n; ++c) {
            s -= a[r][c] * x[c];
        }
        x[r] = s / a[r][r];
    }
    // An overflow from a nearly singular matrix is reported as a failure too; `x` still holds the
    // values.
    return std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); });
}

struct Range
{
    double low;
    double high;
};

Range rangeOf(FitParameter p)
{
    return p == FitParameter::TubeVoltage ? Range{30, 150} : Range{0, 1e4};
}

/// The step of a central difference: small against the curvature, large against rounding.
double stepOf(FitParameter p)
{
    return p == FitParameter::TubeVoltage ? 0.1 : 0.01;
}

// Returns a reference so `requestAt` can write through it; `AddedAluminium` leaves the switch and
// lands on `addedAlMm`, which is also what any other enum value gets.
double &field(Request &request, FitParameter p)
{
    switch (p) {
    case FitParameter::TubeVoltage:
        return request.kv;
    case FitParameter::InherentFiltration:
        return request.inherentAlMm;
    case FitParameter::AddedAluminium:
        break;
    }
    return request.addedAlMm;
}

/// The fit's working set: the measured channels, their weights and the model's calculation.
class Problem final
{
public:
    Problem(const GridSpectrum &measured, const Request &start,
            std::span<const FitParameter> parameters, const Tables &tables)
        : m_measured(measured)
        , m_start(start)
        , m_parameters(parameters.begin(), parameters.end())
        , m_tables(tables)
    {
        // The measurement's width replaces the start's, so model channel i lines up with measured
        // channel i.
        m_start.width = measured.width;
        m_first = measured.firstCovered;
        m_last = measured.lastCovered;
        double maximum = 0;
        // The `i > 0` test keeps index 0 out; with `firstCovered` 0 or below the loop does not
        // run, and the floor stays 0.
        for (int i = m_first; i <= m_last && i > 0; ++i) {
            maximum = std::max(maximum, count(i));
        }
        // The variance floor: a measured maximum of 5000 gives 5, so an empty channel is weighted
        // 1/5 rather than without bound.
        m_floor = 1e-3 * maximum;
    }

    int first() const { return m_first; }

    int last() const { return m_last; }

    // 0 for an empty range or one that starts at index 0, which makes `fitSpectrum` refuse through
    // its degrees-of-freedom test.
    int channels() const { return m_last >= m_first && m_first > 0 ? m_last - m_first + 1 : 0; }

    std::size_t size() const { return m_parameters.size(); }

    FitParameter parameter(std::size_t k) const { return m_parameters[k]; }

    double count(int i) const { return m_measured.counts[static_cast<std::size_t>(i)]; }

    // Weight is 1/variance, e.g. a count of 200 with floor 5 gives 1/200; the 1e-300 term keeps a
    // zero floor and a zero count from dividing by zero.
    double weight(int i) const { return 1.0 / std::max({count(i), m_floor, 1e-300}); }

    // `p[k]` belongs to `m_parameters[k]`; conditions not fitted keep their start values.
    Request requestAt(const std::vector<double> &p) const
    {
        Request request = m_start;
        for (std::size_t k = 0; k < p.size(); ++k) {
            field(request, m_parameters[k]) = p[k];
        }
        return request;
    }

    /// The computed photon fluence of the conditions `p` (index 0 unused).
    std::vector<double> fluence(const std::vector<double> &p) const
    {
        // A full spectrum calculation per call, the main cost of the fit; entries 0 .. C are kept.
        const Spectrum spectrum = computeSpectrum(requestAt(p), m_tables);
        return std::vector<double>(spectrum.fluence.begin(),
                                   spectrum.fluence.begin() + channelCount(m_start.width) + 1);
    }

    /// The scale that fits `phi` best to the measurement, and the chi-square with it.
    double bestScale(const std::vector<double> &phi) const
    {
        // The scale minimising sum w (m - s f)^2 is sum w m f / sum w f^2; counts 2 and 4 against
        // a model of 1 and 2 with equal weights give (2 + 8) / (1 + 4) = 2. A model of zero over
        // the range gives scale 0.
        double num = 0, den = 0;
        for (int i = m_first; i <= m_last; ++i) {
            const double f = phi[static_cast<std::size_t>(i)];
            num += weight(i) * count(i) * f;
            den += weight(i) * f * f;
        }
        return den > 0 ? num / den : 0;
    }

    double chiSquare(const std::vector<double> &phi, double scale) const
    {
        double chi = 0;
        for (int i = m_first; i <= m_last; ++i) {
            const double r = count(i) - scale * phi[static_cast<std::size_t>(i)];
            chi += weight(i) * r * r;
        }
        return chi;
    }

    const Request &start() const { return m_start; }

private:
    const GridSpectrum &m_measured;
    Request m_start;
    std::vector<FitParameter> m_parameters;
    const Tables &m_tables;
    int m_first = 0;
    int m_last = 0;
    double m_floor = 0;
};

/// J^T W J and J^T W r at (scale, p) for the scale and the parameters `active`, with the
/// model's derivatives by central differences of `step` per parameter.
void normalEquations(const Problem &problem, const std::vector<double> &phi, double scale,
                     const std::vector<double> &p, const std::vector<std::size_t> &active,
                     const std::vector<double> &step, Matrix &jtj, std::vector<double> &jtr)
{
    // One column more than the active parameters, for the scale.
    const std::size_t n = active.size() + 1;
    // Column 0: the scale; column k + 1: parameter active[k].
    std::vector<std::vector<double>> columns(n);
    // The derivative of scale * phi with respect to the scale is phi itself.
    columns[0] = phi;
    for (std::size_t k = 0; k < active.size(); ++k) {
        const std::size_t j = active[k];
        const Range range = rangeOf(problem.parameter(j));
        std::vector<double> up = p, down = p;
        // At a range end the difference turns one-sided: at 150 kV with step 0.1, up is 150 and
        // down 149.9, divided by 0.1 instead of 0.2.
        up[j] = std::min(p[j] + step[j], range.high);
        down[j] = std::max(p[j] - step[j], range.low);
        const std::vector<double> fUp = problem.fluence(up);
        const std::vector<double> fDown = problem.fluence(down);
        columns[k + 1].assign(phi.size(), 0.0);
        for (std::size_t i = 0; i < phi.size(); ++i) {
            columns[k + 1][i] = scale * (fUp[i] - fDown[i]) / (up[j] - down[j]);
        }
    }
    jtj.assign(n, std::vector<double>(n, 0.0));
    jtr.assign(n, 0.0);
    for (int i = problem.first(); i <= problem.last(); ++i) {
        const auto c = static_cast<std::size_t>(i);
        const double w = problem.weight(i);
        // The residual at the current point; `jtr` is the weighted gradient direction of the
        // chi-square.
        const double r = problem.count(i) - scale * phi[c];
        for (std::size_t a = 0; a < n; ++a) {
            jtr[a] += w * columns[a][c] * r;
            for (std::size_t b = 0; b < n; ++b) {
                jtj[a][b] += w * columns[a][c] * columns[b][c];
            }
        }
    }
}

/// Where a fit stands: the parameters, the model there, its best scale and chi-square.
struct Point
{
    // Indexed like the fitted parameters; `phi` keeps index 0 unused as the calculation does.
    std::vector<double> p;
    std::vector<double> phi;
    double scale = 0;
    double chi = 0;
};

Point pointAt(const Problem &problem, std::vector<double> p)
{
    Point point;
    point.p = std::move(p);
    point.phi = problem.fluence(point.p);
    point.scale = problem.bestScale(point.phi);
    point.chi = problem.chiSquare(point.phi, point.scale);
    return point;
}

/// Levenberg-Marquardt steps on the parameters `active` (the others held) from `point`, until
/// the chi-square no longer falls; returns the steps taken.
int levenberg(const Problem &problem, Point &point, const std::vector<std::size_t> &active)
{
    // With nothing to vary the point is left as it is.
    if (active.empty()) {
        return 0;
    }
    std::vector<double> step;
    for (std::size_t j = 0; j < problem.size(); ++j) {
        step.push_back(stepOf(problem.parameter(j)));
    }
    // Damping carries over between iterations: divided by 10 after an accepted step (not below
    // 1e-12), multiplied by 10 after a rejected or singular one; reaching 1e12 ends the search.
    double lambda = 1e-3;
    int iterations = 0;
    Matrix jtj;
    std::vector<double> jtr;
    for (; iterations < 100; ++iterations) {
        normalEquations(problem, point.phi, point.scale, point.p, active, step, jtj, jtr);
        bool improved = false;
        while (lambda < 1e12) {
            Matrix damped = jtj;
            for (std::size_t a = 0; a < damped.size(); ++a) {
                // Scaling the diagonal by 1 + lambda moves the step from Gauss-Newton towards a
                // per-parameter scaled gradient descent as lambda grows.
                damped[a][a] *= 1 + lambda;
            }
            std::vector<double> delta;
            if (!solve(damped, jtr, delta)) {
                lambda *= 10;
                continue;
            }
            std::vector<double> trial = point.p;
            for (std::size_t k = 0; k < active.size(); ++k) {
                const Range range = rangeOf(problem.parameter(active[k]));
                trial[active[k]] =
                    std::clamp(point.p[active[k]] + delta[k + 1], range.low, range.high);
            }
            Point next = pointAt(problem, trial);
            // Only a strict fall is accepted; a fall below 1e-12 of the chi-square is still taken
            // but ends the loop.
            if (next.chi < point.chi) {
                improved = point.chi - next.chi > 1e-12 * point.chi;
                point = std::move(next);
                lambda = std::max(lambda / 10, 1e-12);
                break;
            }
            lambda *= 10;
        }
        if (!improved) {
            break;
        }
    }
    // The count excludes the last, too small step and is at most 100.
    return iterations;
}

/// The tube voltage of the smallest chi-square, the other parameters fitted at each voltage.
/// The chi-square is not smooth in the voltage (the last channel of the computed spectrum moves
/// in steps of the grid), so it is searched, not followed by derivatives: over the range in 2 kV
/// steps, then in 0.25 kV steps within 3 kV of the best, then in 0.05 kV steps within 0.5 kV.
Point profileVoltage(const Problem &problem, const Point &start, std::size_t kv,
                     const std::vector<std::size_t> &others)
{
    // Each voltage starts the other parameters from `start.p`, not from the previous voltage's
    // fit.
    auto fitAt = [&](double voltage) {
        std::vector<double> p = start.p;
        p[kv] = voltage;
        Point point = pointAt(problem, p);
        levenberg(problem, point, others);
        return point;
    };
    const Range range = rangeOf(FitParameter::TubeVoltage);
    // The search begins at 30 kV; the first pass then covers offsets 0 .. 120 kV from it in 2 kV
    // steps (61 voltages), the second ±3 kV in 0.25 steps (25), the third ±0.5 kV in 0.05 steps
    // (21).
    Point best = fitAt(range.low);
    auto search = [&](double low, double high, double step) {
        const double centre = best.p[kv];
        // Rounded so a quotient such as 119.9999 still gives the last grid point.
        const int count = static_cast<int>(std::lround((high - low) / step));
        for (int k = 0; k <= count; ++k) {
            const double voltage = centre + low + k * step;
            // The current best is not refitted, and voltages outside 30 .. 150 kV are skipped.
            if (voltage >= range.low && voltage <= range.high && voltage != centre) {
                Point point = fitAt(voltage);
                if (point.chi < best.chi) {
                    best = std::move(point);
                }
            }
        }
    };
    search(0, range.high - range.low, 2);
    search(-3, 3, 0.25);
    search(-0.5, 0.5, 0.05);
    return best;
}

} // namespace

SpectrumFit fitSpectrum(const GridSpectrum &measured, const Request &start,
                        std::span<const FitParameter> parameters, const Tables &tables)
{
    if (parameters.empty()) {
        throw CalcError(ErrorKind::BadInput, "", 0, "a fit needs a value to find");
    }
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        // A parameter counted more than once anywhere is refused.
        if (std::count(parameters.begin(), parameters.end(), parameters[k]) > 1) {
            throw CalcError(ErrorKind::BadInput, "", 0, "a value to find is named twice");
        }
    }
    const auto named = [&](FitParameter p) {
        return std::find(parameters.begin(), parameters.end(), p) != parameters.end();
    };
    if (named(FitParameter::AddedAluminium) && named(FitParameter::InherentFiltration)) {
        // Both are aluminium in the model: only their sum shapes the spectrum.
        throw CalcError(ErrorKind::BadInput, "", 0,
                        "the added aluminium and the inherent filtration cannot both be found: "
                        "both are aluminium, only their sum shows in the spectrum");
    }
    const AttenuationColumns &table = tables.columns;
    // The table must have been read with the layout of the measured width.
    if (!readWithLayout(table, tableLayout(measured.width))) {
        throw CalcError(ErrorKind::BadInput, "", 0,
                        "the attenuation table was read for another channel width");
    }
    const Problem problem(measured, start, parameters, tables);
    // The scale counts as a value found: three parameters need at least five covered channels.
    const int dof = problem.channels() - static_cast<int>(parameters.size()) - 1;
    if (dof < 1) {
        throw CalcError(ErrorKind::BadInput, "", 0,
                        "the measured spectrum covers too few channels for the fit");
    }

    std::vector<double> p;
    Request first = problem.start();
    std::vector<std::size_t> all, others;
    std::optional<std::size_t> kv;
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        const Range range = rangeOf(parameters[k]);
        // Start values outside the range are clamped, e.g. a negative added aluminium starts at 0.
        p.push_back(std::clamp(field(first, parameters[k]), range.low, range.high));
        all.push_back(k);
        if (parameters[k] == FitParameter::TubeVoltage) {
            kv = k;
        } else {
            others.push_back(k);
        }
    }
    Point point = pointAt(problem, p);
    int iterations = 0;
    if (kv) {
        // The voltage path does not count iterations, so `fit.iterations` stays 0 there.
        point = profileVoltage(problem, point, *kv, others);
    } else {
        iterations = levenberg(problem, point, all);
    }

    // The covariance at the minimum, scaled by the reduced chi-square; the voltage's derivative
    // over 1 kV, wider than the ripple of the channel grid.
    Matrix jtj;
    std::vector<double> jtr, step;
    for (FitParameter parameter : parameters) {
        step.push_back(parameter == FitParameter::TubeVoltage ? 1.0 : stepOf(parameter));
    }
    // Here every parameter, the voltage included, gets a column.
    normalEquations(problem, point.phi, point.scale, point.p, all, step, jtj, jtr);
    // Channels where both the measurement and the model are 0 add nothing to the chi-square:
    // they do not count as degrees of freedom.
    int informative = 0;
    for (int i = problem.first(); i <= problem.last(); ++i) {
        // The boolean adds 0 or 1 per channel.
        informative += problem.count(i) > 0 || point.phi[static_cast<std::size_t>(i)] > 0;
    }
    // At least 1, so the reduced chi-square is always defined.
    const int freedom = std::max(informative - static_cast<int>(parameters.size()) - 1, 1);
    const double reduced = point.chi / freedom;
    SpectrumFit fit;
    for (std::size_t k = 0; k < p.size(); ++k) {
        // Solving J^T W J x = e_(k+1) gives column k + 1 of the inverse; its entry k + 1 is the
        // parameter's variance before scaling, and column 0, the scale, is skipped.
        std::vector<double> unit(p.size() + 1, 0.0), column;
        unit[k + 1] = 1;
        const bool solved = solve(jtj, unit, column);
        const Range range = rangeOf(parameters[k]);
        // A negative diagonal is taken as 0, a singular matrix gives NaN, and a value on its range
        // end is marked as held there.
        fit.values.push_back({parameters[k], point.p[k],
                              solved ? std::sqrt(std::max(column[k + 1], 0.0) * reduced) : NAN,
                              point.p[k] <= range.low || point.p[k] >= range.high});
    }
    fit.request = problem.requestAt(point.p);
    fit.scale = point.scale;
    fit.chiSquare = point.chi;
    fit.degreesOfFreedom = freedom;
    fit.firstChannel = problem.first();
    fit.lastChannel = problem.last();
    fit.iterations = iterations;
    double maximum = 0, sum = 0;
    fit.model.assign(point.phi.size(), 0.0);
    for (int i = problem.first(); i <= problem.last(); ++i) {
        const auto c = static_cast<std::size_t>(i);
        fit.model[c] = point.scale * point.phi[c];
        maximum = std::max(maximum, problem.count(i));
        sum += (problem.count(i) - fit.model[c]) * (problem.count(i) - fit.model[c]);
    }
    // Taken over all covered channels, informative or not, and divided by the measured maximum.
    fit.rmsResidual = maximum > 0 ? std::sqrt(sum / problem.channels()) / maximum : 0;
    const int channels = channelCount(measured.width);
    const double w = channelWidth(measured.width);
    // The computed beam quality uses the unscaled fluence.
    fit.computed = beamQuality(point.phi, table.aluminium, table.copper, table.air, channels, w);
    fit.measured = gridBeamQuality(measured, table);
    return fit;
}

} // namespace calc
