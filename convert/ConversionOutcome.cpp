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

CString MessageWithReasonOf(const ConversionOutcome& outcome) {
    using Result = ConversionOutcome::Result;
    if (outcome.reason.IsEmpty())
        return MessageOf(outcome);
    const char* const file = outcome.file;
    const char* const reason = outcome.reason;
    CString message;
    if (outcome.result == Result::SourceNotFound)
        message.Format("Couldn't read File %s: %s !", file, reason);
    else if (outcome.result == Result::DestinationNotOpened)
        message.Format("Couldn't open Source File %s: %s !", file, reason);
    else
        message = MessageOf(outcome);
    return message;
}

// A destination kept by a sharing lock on Windows may be the source of this very conversion,
// which holds it: "Couldn't open" says enough there, where the system's reason would blame
// another program.
ConversionOutcome OpenFailure(ConversionOutcome::Result result, const CFileException& refused) {
    ConversionOutcome outcome{.result = result, .file = refused.m_strFileName};
    const bool told = refused.m_cause == CFileException::sharingViolation
                          ? result == ConversionOutcome::Result::SourceNotFound
                          : refused.m_cause != CFileException::generic;
    if (told)
        outcome.reason = refused.m_strReason;
    return outcome;
}
