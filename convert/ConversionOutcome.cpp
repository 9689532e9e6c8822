#include "convert/ConversionOutcome.h"

CString MessageOf(const ConversionOutcome& outcome) {
    using Result = ConversionOutcome::Result;
    const char* const file = outcome.file;
    CString message;
    switch (outcome.result) {
    case Result::Done:
    case Result::Cancelled:
        break;
    case Result::SourceNotFound:
        message.Format("Source File %s not found !", file);
        break;
    case Result::DestinationNotOpened:
        message.Format("Couldn't open Source File %s !", file);
        break;
    case Result::IllegalFormat:
        message = "Illegal Macro Format File !";
        break;
    case Result::SyntaxError:
        // Joined rather than formatted: a line may be longer than printf can count.
        message = "Syntax error in line \"";
        message += static_cast<const char*>(outcome.line);
        message += "\" !";
        break;
    case Result::ReadError:
        message.Format("Couldn't read File %s: %s !", file,
                       static_cast<const char*>(outcome.reason));
        break;
    case Result::WriteError:
        message.Format("Couldn't write File %s: %s !", file,
                       static_cast<const char*>(outcome.reason));
        break;
    }
    return message;
}
