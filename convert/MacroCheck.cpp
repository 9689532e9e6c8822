#include "convert/MacroCheck.h"

#include "convert/InputBuffer.h"
#include "convert/MacroRecord.h"
#include "convert/MacroText.h"
#include "frame/File.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace {

ConversionOutcome Fault(ConversionOutcome::Result result) {
    ConversionOutcome fault;
    fault.result = result;
    return fault;
}

ConversionOutcome FileFault(ConversionOutcome::Result result, const CString& file,
                            const CString& reason = {}) {
    ConversionOutcome fault = Fault(result);
    fault.file = file;
    fault.reason = reason;
    return fault;
}

// The records themselves cannot be wrong: only the header's extension can be missing or cut.
bool CheckHeader(CInputBuffer& input, const MacroFaultReport& report) {
    unsigned char extensionLength[4];
    input.Skip(MacroSignature.size());
    if (input.Read(extensionLength, 4) == 4 && input.Skip(LoadLittleEndian(extensionLength)))
        return true;
    report(Fault(ConversionOutcome::Result::IllegalFormat));
    return false;
}

bool CheckLines(CInputBuffer& input, const MacroFaultReport& report) {
    bool sound = true;
    CString line;
    MacroRecord record;
    for (std::uint64_t number = 1; input.ReadLine(line) != 0; ++number) {
        if (ParseLine(line, record))
            continue;
        ConversionOutcome fault = Fault(ConversionOutcome::Result::SyntaxError);
        fault.line = line;
        fault.lineNumber = number;
        report(fault);
        sound = false;
    }
    return sound;
}

} // namespace

bool CheckMacroFile(const char* path, const MacroFaultReport& report) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareCompat | CFile::typeBinary)) {
        report(FileFault(ConversionOutcome::Result::SourceNotFound, path));
        return false;
    }
    try {
        CInputBuffer input([&file](void* buffer, UINT count) { return file.Read(buffer, count); });
        return input.Peek(MacroSignature.size()) == MacroSignature ? CheckHeader(input, report)
                                                                   : CheckLines(input, report);
    } catch (const CFileException& error) {
        report(FileFault(ConversionOutcome::Result::ReadError, error.m_strFileName,
                         error.m_strReason));
    } catch (const std::bad_alloc&) {
        // A line longer than the memory can hold, as a conversion reports it.
        report(FileFault(ConversionOutcome::Result::ReadError, path, std::strerror(ENOMEM)));
    }
    return false;
}
