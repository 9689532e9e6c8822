#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ConsoleOutput.h"
#include "convert/MacroConversion.h"
#include "frame/StandardStreamNames.h"

int TextconvCommand(const std::string& source) {
    MapStandardStreamNames();
    const std::string input = OperandPath(source, standardInputName);
    const ConversionOutcome outcome = ConvertMacroFile(input.c_str(), standardOutputName);
    if (outcome.Succeeded())
        return exitSuccess;
    // What could not be written to standard output cannot be told there either.
    if (outcome.result == ConversionOutcome::Result::WriteError &&
        outcome.file == standardOutputName) {
        PrintFailure(outcome, input, FileNaming::singleFile);
        return exitFailure;
    }
    // After whatever was converted before the fault: whole lines, where text was written.
    return PrintInformation("vantrel-convert: " +
                            FailureLine(outcome, input, FileNaming::eachFile));
}
