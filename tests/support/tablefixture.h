#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

/// Smooth synthetic attenuation coefficients (per cm; air in cm^2/g) with a K edge for tungsten
/// at 69.5 keV, so that tests do not depend on the shipped tables.
inline double syntheticMu(int column, double energyKeV)
{
    const double e = energyKeV;
    switch (column) {
    case 2:
        return 19.3 *
               (e < 69.5 ? 1.6e4 * std::pow(e, -2.6) + 0.1 : 9.0e4 * std::pow(e, -2.6) + 0.1);
    case 3:
        return 2.699 * (4.0e2 * std::pow(e, -2.9) + 0.15);
    case 4:
        return 8.96 * (3.5e3 * std::pow(e, -2.8) + 0.14);
    default:
        return 4.5 * std::pow(e, -3) + 0.023;
    }
}

/// One table row as the shipped files write it: "E, W, Al, Cu, air".
inline std::string syntheticRow(double energyKeV)
{
    char line[160];
    std::snprintf(line, sizeof line, "%.1f, %.6E, %.6E, %.6E, %.6E", energyKeV,
                  syntheticMu(2, energyKeV), syntheticMu(3, energyKeV), syntheticMu(4, energyKeV),
                  syntheticMu(5, energyKeV));
    return line;
}

/// Writes "MUs02.dat" (750 rows) and "MUs05.dat" (300 rows) into `dir` with `lineEnd`.
inline void writeSyntheticTables(const std::filesystem::path &dir,
                                 const std::string &lineEnd = "\n")
{
    std::ofstream t02(dir / "MUs02.dat", std::ios::binary);
    t02 << "E keV, W, Al, Cu, air (synthetic)" << lineEnd;
    for (int k = 1; k <= 750; ++k) {
        t02 << syntheticRow(k / 5.0) << lineEnd;
    }
    std::ofstream t05(dir / "MUs05.dat", std::ios::binary);
    t05 << "E keV, W, Al, Cu, air (synthetic)" << lineEnd;
    for (int k = 1; k <= 300; ++k) {
        t05 << syntheticRow(k / 2.0) << lineEnd;
    }
}

/// Writes a text file byte for byte.
inline void writeText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

/// Reads a file byte for byte ("" when missing).
inline std::string readText(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
