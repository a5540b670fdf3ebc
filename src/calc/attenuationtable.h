#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "calcstate.h"
#include "channelwidth.h"

namespace calc {

/// The layout of a width's table (0.2 keV: MUs02.dat, 750; 0.5 keV: MUs05.dat, 300; 1.0 keV or
/// any other value: MUs05.dat, every second row, 150), from the width table.
inline TableLayout tableLayout(ChannelWidth width)
{
    return widthFacts(width).table;
}

/// Attenuation coefficients of one table, channels 1..records (index 0 unused), with the layout
/// they were read with, so that a table read for one channel width is never taken for another.
/// Columns not made by the reader have no file name and 0 records.
struct AttenuationColumns
{
    TableLayout layout{};
    ChannelArray tungsten{};
    ChannelArray aluminium{};
    ChannelArray copper{};
    ChannelArray air{};
};

/// Reads the header line and `layout.records` records of five fields (energy, discarded, then
/// tungsten, aluminium, copper, air). Rows after the last needed are ignored; the energy field is
/// not checked against the grid. Throws `CalcError` (`TableMissing`, `TableFormat`) naming the
/// file and line; nothing is returned then.
AttenuationColumns readAttenuationTable(const std::filesystem::path &path,
                                        const TableLayout &layout);

/// The same reading over `text`, the whole content of a table file (`name` is used in
/// messages). Throws `CalcError` (`TableFormat`) as the file version does.
AttenuationColumns parseAttenuationTable(std::string name, std::string_view text,
                                         const TableLayout &layout);

/// Whether `columns` was read with `layout`: the same file name, record count and row step.
bool readWithLayout(const AttenuationColumns &columns, const TableLayout &layout);

/// Copies the columns into `MuTungsten`, `MuAluminium`, `MuCopper`, `MuEnAir` from index 1 to
/// `records`; index 0 and the indices above are left as they were.
void storeAttenuationTable(CalcState &state, const AttenuationColumns &columns, int records);

} // namespace calc
