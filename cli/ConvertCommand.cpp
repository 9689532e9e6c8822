#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleOutput.h"
#include "convert/MacroConversion.h"
#include "frame/StandardStreamNames.h"

int ConvertCommand(const std::string& source, const std::string& destination) {
    MapStandardStreamNames();
    const std::string input = OperandPath(source, standardInputName);
    const ConversionOutcome outcome =
        ConvertMacroFile(input.c_str(), OperandPath(destination, standardOutputName).c_str());
    PrintFailure(outcome, input, FileNaming::singleFile);
    return outcome.Succeeded() ? exitSuccess : exitFailure;
}
