#include "convert/MacroConverter.h"

#include "convert/InputBuffer.h"
#include "convert/MacroRecord.h"
#include "convert/MacroText.h"
#include "convert/OutputBuffer.h"
#include "frame/WinThread.h"
#include "frame/Wnd.h"

CMacroConverter::CMacroConverter(const char* inputPath, const char* outputPath)
    : m_strInputPath(inputPath), m_strOutputPath(outputPath), m_pOwner(AfxGetMainWnd()) {}

CMacroConverter::~CMacroConverter() = default;

// The destination is a save file: it takes the place of the output only once the conversion
// has succeeded, so every failure, a read or write error included, leaves the output as it was.
void CMacroConverter::Convert() {
    CString message;
    if (!m_fileIn.Open(m_strInputPath, CFile::modeRead | CFile::shareCompat | CFile::typeBinary)) {
        message.Format("Source File %s not found !", static_cast<const char*>(m_strInputPath));
        return ShowError(message);
    }
    // An empty path names no file, whatever the platform's save file would make of it.
    if (m_strOutputPath.IsEmpty() || !m_fileOut.Open(m_strOutputPath)) {
        message.Format("Couldn't open Source File %s !", static_cast<const char*>(m_strOutputPath));
        return ShowError(message);
    }
    try {
        CInputBuffer input(
            [this](void* buffer, UINT count) { return m_fileIn.Read(buffer, count); });
        COutputBuffer output(
            [this](const void* bytes, UINT count) { m_fileOut.Write(bytes, count); });
        // The signature is looked at in the buffer, not by seeking back, so a pipe can be read.
        const BOOL converted = input.Peek(MacroSignature.size()) == MacroSignature
                                   ? MacroToText(input, output)
                                   : TextToMacro(input, output);
        if (!converted)
            return;
        output.Flush();
        m_fileOut.Commit();
    } catch (const CFileException& error) {
        message.Format(error.m_operation == CFileException::reading
                           ? "Couldn't read File %s: %s !"
                           : "Couldn't write File %s: %s !",
                       static_cast<const char*>(error.m_strFileName),
                       static_cast<const char*>(error.m_strReason));
        ShowError(message);
    }
}

BOOL CMacroConverter::MacroToText(CInputBuffer& input, COutputBuffer& output) {
    unsigned char extensionLength[4];
    input.Skip(MacroSignature.size());
    if (input.Read(extensionLength, 4) < 4 || !input.Skip(LoadLittleEndian(extensionLength))) {
        ShowError("Illegal Macro Format File !");
        return FALSE;
    }
    // A fragment of one to three bytes after the last record is not a record: it is dropped.
    unsigned char bytes[4];
    char line[MacroLineCapacity];
    while (input.Read(bytes, 4) == 4)
        output.Append(line, FormatLine(LoadLittleEndian(bytes), line));
    return TRUE;
}

BOOL CMacroConverter::TextToMacro(CInputBuffer& input, COutputBuffer& output) {
    unsigned char header[MacroHeaderLength] = {};
    MacroSignature.copy(reinterpret_cast<char*>(header), MacroSignature.size());
    output.Append(header, sizeof header);
    CString line;
    while (input.ReadLine(line) != 0) {
        MacroRecord record;
        if (!ParseLine(line, record)) {
            CString message;
            message.Format("Syntax error in line \"%s\" !", static_cast<const char*>(line));
            ShowError(message);
            return FALSE;
        }
        unsigned char bytes[4];
        StoreLittleEndian(record, bytes);
        output.Append(bytes, 4);
    }
    return TRUE;
}

void CMacroConverter::ShowError(const CString& text) {
    m_pOwner->MessageBoxA(text, "Error", MB_ICONERROR);
}
