/*
 * Reads the four coefficient columns of an attenuation table from a file or from text through one
 * shared routine, and records the layout used. readWithLayout later tells whether columns fit a
 * channel width's layout. storeAttenuationTable copies the columns into the calculation state.
 */
#include "attenuationtable.h"

#include "fieldreader.h"

namespace calc {

namespace {

AttenuationColumns readColumns(FieldReader &reader, const TableLayout &layout)
{
    // The header line is consumed before the first record.
    reader.readLine(Field::HeaderLine);
    AttenuationColumns columns;
    columns.layout = layout;
    for (int i = 1; i <= layout.records; ++i) {
        // With this layout a whole line is consumed before each record, so only every second row
        // is used.
        if (layout.everySecondRow) {
            reader.readLine(Field::TableRow);
        }
        // The energy field is read only to move past it; its value is not kept.
        reader.readNumber(Field::TableEnergy);
        columns.tungsten[static_cast<std::size_t>(i)] =
            reader.readNumber(Field::TungstenCoefficient);
        columns.aluminium[static_cast<std::size_t>(i)] =
            reader.readNumber(Field::AluminiumCoefficient);
        columns.copper[static_cast<std::size_t>(i)] = reader.readNumber(Field::CopperCoefficient);
        columns.air[static_cast<std::size_t>(i)] = reader.readNumber(Field::AirCoefficient);
    }
    return columns;
}

} // namespace

AttenuationColumns readAttenuationTable(const std::filesystem::path &path,
                                        const TableLayout &layout)
{
    // A file that cannot be opened gives TableMissing; bad content gives TableFormat.
    FieldReader reader(path, ErrorKind::TableMissing, ErrorKind::TableFormat);
    return readColumns(reader, layout);
}

AttenuationColumns parseAttenuationTable(std::string name, std::string_view text,
                                         const TableLayout &layout)
{
    // Text has no opening step, so TableFormat is the only kind of error.
    FieldReader reader(std::move(name), text, ErrorKind::TableFormat);
    return readColumns(reader, layout);
}

bool readWithLayout(const AttenuationColumns &columns, const TableLayout &layout)
{
    const TableLayout &read = columns.layout;
    // A null file name never matches, so columns not made by the reader never fit any layout.
    return layout.fileName != nullptr && read.fileName != nullptr &&
           std::string_view(read.fileName) == layout.fileName && read.records == layout.records &&
           read.everySecondRow == layout.everySecondRow;
}

void storeAttenuationTable(CalcState &state, const AttenuationColumns &columns, int records)
{
    // Only indices 1 to records are written; index 0 and those above are left unchanged.
    for (int i = 1; i <= records; ++i) {
        const auto k = static_cast<std::size_t>(i);
        state.MuTungsten[k] = columns.tungsten[k];
        state.MuAluminium[k] = columns.aluminium[k];
        state.MuCopper[k] = columns.copper[k];
        state.MuEnAir[k] = columns.air[k];
    }
}

} // namespace calc
