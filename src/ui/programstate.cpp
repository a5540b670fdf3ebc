/*
 * Holds one calculation state for the whole program, built on first call.
 */
#include "programstate.h"

#include "calcstate.h"

namespace ui {

calc::CalcState &programState()
{
    static calc::CalcState instance;
    return instance;
}

} // namespace ui
