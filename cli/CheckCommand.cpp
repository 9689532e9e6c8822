/*
 * Checks the files one after another, handing a callback that prints faults to each check; a
 * faulty file turns the exit code to failure, yet the files after it are still read.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleOutput.h"
#include "convert/MacroCheck.h"
#include "frame/StandardStreamNames.h"

int CheckCommand(const std::vector<std::string>& files) {
    MapStandardStreamNames();
    bool allSound = true;
    for (const std::string& file : files) {
        const std::string path = OperandPath(file, standardInputName);
        const auto report = [&path](const ConversionOutcome& fault) {
            PrintFailure(fault, path, FileNaming::eachFile);
        };
        if (!CheckMacroFile(path.c_str(), report))
            allSound = false;
    }
    return allSound ? exitSuccess : exitFailure;
}
