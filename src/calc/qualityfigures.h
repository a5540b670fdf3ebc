#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "beamquality.h"

namespace calc {

/// The figures of a `BeamQuality`, in the order every output lists them.
enum class QualityFigure
{
    Hvl1Al,
    Hvl2Al,
    HomogeneityAl,
    Hvl1Cu,
    Hvl2Cu,
    HomogeneityCu,
    MeanEnergy,
    KermaMeanEnergy,
    EffectiveEnergy,
};

/// One beam-quality figure as every front end names it: the key of kestrane-calc's json
/// "quality", its quality format, the Python module's dict and the page; the words and unit of
/// kestrane-calc's table format; where the figure is in a `BeamQuality`. Exactly one of the two
/// members is set: `member` for a figure that may be undefined, `alwaysMember` for one every
/// spectrum has.
struct QualityFigureFacts
{
    QualityFigure figure;
    std::string_view key;
    std::string_view name;
    std::string_view unit; ///< empty for a ratio
    std::optional<double> BeamQuality::*member = nullptr;
    double BeamQuality::*alwaysMember = nullptr;

    /// The figure in `quality`, empty where it is undefined.
    constexpr std::optional<double> valueIn(const BeamQuality &quality) const
    {
        return member != nullptr ? quality.*member : std::optional<double>(quality.*alwaysMember);
    }
};

inline constexpr std::array<QualityFigureFacts, 9> kQualityFigures{{
    {.figure = QualityFigure::Hvl1Al,
     .key = "hvl1_mm_al",
     .name = "first half-value layer, aluminium",
     .unit = "mm Al",
     .member = &BeamQuality::hvl1AlMm},
    {.figure = QualityFigure::Hvl2Al,
     .key = "hvl2_mm_al",
     .name = "second half-value layer, aluminium",
     .unit = "mm Al",
     .member = &BeamQuality::hvl2AlMm},
    {.figure = QualityFigure::HomogeneityAl,
     .key = "homogeneity_al",
     .name = "homogeneity coefficient, aluminium",
     .unit = "",
     .member = &BeamQuality::homogeneityAl},
    {.figure = QualityFigure::Hvl1Cu,
     .key = "hvl1_mm_cu",
     .name = "first half-value layer, copper",
     .unit = "mm Cu",
     .member = &BeamQuality::hvl1CuMm},
    {.figure = QualityFigure::Hvl2Cu,
     .key = "hvl2_mm_cu",
     .name = "second half-value layer, copper",
     .unit = "mm Cu",
     .member = &BeamQuality::hvl2CuMm},
    {.figure = QualityFigure::HomogeneityCu,
     .key = "homogeneity_cu",
     .name = "homogeneity coefficient, copper",
     .unit = "",
     .member = &BeamQuality::homogeneityCu},
    {.figure = QualityFigure::MeanEnergy,
     .key = "mean_energy_keV",
     .name = "mean energy (fluence weighted)",
     .unit = "keV",
     .alwaysMember = &BeamQuality::meanEnergyKeV},
    {.figure = QualityFigure::KermaMeanEnergy,
     .key = "kerma_mean_energy_keV",
     .name = "mean energy (air-kerma weighted)",
     .unit = "keV",
     .member = &BeamQuality::kermaMeanEnergyKeV},
    {.figure = QualityFigure::EffectiveEnergy,
     .key = "effective_energy_keV",
     .name = "effective energy (aluminium)",
     .unit = "keV",
     .member = &BeamQuality::effectiveEnergyKeV},
}};

/// Every row at the index of its figure, with exactly one member.
constexpr bool qualityFiguresConsistent()
{
    for (std::size_t k = 0; k < kQualityFigures.size(); ++k) {
        const QualityFigureFacts &f = kQualityFigures[k];
        if (static_cast<std::size_t>(f.figure) != k ||
            (f.member == nullptr) == (f.alwaysMember == nullptr)) {
            return false;
        }
    }
    return true;
}

static_assert(qualityFiguresConsistent());

/// The row of `figure`.
constexpr const QualityFigureFacts &qualityFigure(QualityFigure figure)
{
    return kQualityFigures[static_cast<std::size_t>(figure)];
}

/// Figure `figure` of `quality`, empty where it is undefined or there is no beam quality.
constexpr std::optional<double> figureValue(const std::optional<BeamQuality> &quality,
                                            QualityFigure figure)
{
    return quality ? qualityFigure(figure).valueIn(*quality) : std::nullopt;
}

} // namespace calc
