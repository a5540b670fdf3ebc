/*
 * Thin forwarders that give the report layer calc's two texts for a double.
 */
#include "numbertext.h"

#include "doubletext.h"

namespace report {

std::string fullPrecision(double value)
{
    return calc::fullPrecisionText(value);
}

std::string shortestNumber(double value)
{
    return calc::shortestText(value);
}

} // namespace report
