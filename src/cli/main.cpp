// kestrane-calc: the calculation of the Kestrane window on the command line, for scripting.
#include <cstdio>
#include <iostream>

#include "batch.h"
#include "calcerror.h"
#include "measured.h"
#include "options.h"

int main(int argc, char **argv)
{
    const cli::ParseResult parsed = cli::parseOptions(argc, argv);
    if (!parsed.run) {
        return parsed.exitCode;
    }
    try {
        const std::string text = parsed.measured
                                     ? cli::runMeasured(*parsed.measured, parsed.conditions.front())
                                     : cli::runConditions(parsed.conditions, parsed.many);
        std::fwrite(text.data(), 1, text.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const calc::CalcError &e) {
        std::cerr << "kestrane-calc: " << e.what() << "\n";
        return 1;
    } catch (const std::exception &e) {
        std::cerr << "kestrane-calc: " << e.what() << "\n";
        return 1;
    }
}
