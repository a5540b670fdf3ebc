#include "filterlist.h"

#include "materialfile.h"
#include "textfit.h"

namespace graph {

namespace {

// Print positions of a filter line in the filter list's user units.
constexpr double kNameX = 2;
constexpr double kThicknessX = 60;
/// A name is cut to end this far before the thickness column, so the two never touch.
constexpr double kColumnGap = 2;

double lineTop(int filter)
{
    return 12.0 * filter - 10.0;
}

} // namespace

void printFilterLine(Surface &list, const calc::CalcState &state, int filter)
{
    list.setCurrentPosition(kNameX, lineTop(filter));
    list.print(fitText(list, state.MaterialName, kThicknessX - kNameX - kColumnGap));
    list.setCurrentPosition(kThicknessX, lineTop(filter));
    list.print(calc::filterThicknessText(state, filter));
}

} // namespace graph
