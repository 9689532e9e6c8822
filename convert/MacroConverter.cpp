#include "convert/MacroConverter.h"

#include "convert/InputBuffer.h"
#include "convert/MacroRecord.h"
#include "convert/MacroText.h"
#include "convert/OutputBuffer.h"
#include "frame/WinThread.h"
#include "frame/Wnd.h"

#include <cerrno>
#include <cstring>
#include <new>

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
    if (!m_fileOut.Open(m_strOutputPath)) {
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
    } catch (const std::bad_alloc&) {
        // A line longer than the memory can hold: the line and the buffers are gone by now, so
        // there is room again to tell the user.
        message.Format("Couldn't read File %s: %s !", static_cast<const char*>(m_strInputPath),
                       std::strerror(ENOMEM));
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
    // Records are taken a batch at a time, each formatted straight into the output block. A
    // fragment of one to three bytes after the last record is not a record: it is dropped.
    constexpr std::size_t RecordBatch = 4096;
    for (std::string_view records; (records = input.Peek(4 * RecordBatch)).size() >= 4;) {
        const std::size_t count = records.size() / 4;
        const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
        output.Advance(FormatLines(bytes, count, output.Reserve(count * MacroLineCapacity)));
        input.Skip(4 * count);
    }
    return TRUE;
}

BOOL CMacroConverter::TextToMacro(CInputBuffer& input, COutputBuffer& output) {
    unsigned char header[MacroHeaderLength] = {};
    MacroSignature.copy(reinterpret_cast<char*>(header), MacroSignature.size());
    output.Append(header, sizeof header);
    constexpr std::size_t TextBatch = 1 << 16;
    CString line;
    for (;;) {
        // Lines in the written form are read where they stand, a batch at a time.
        std::size_t count;
        const std::size_t taken =
            ParseWrittenLines(input.Peek(TextBatch),
                              reinterpret_cast<unsigned char*>(output.Reserve(TextBatch)), count);
        output.Advance(4 * count);
        input.Skip(taken);
        if (taken != 0)
            continue;
        // A line in any other form goes through the line buffer and the general rules.
        MacroRecord record;
        if (input.ReadLine(line) == 0)
            return TRUE;
        if (!ParseLine(line, record)) {
            // Joined rather than formatted: a line may be longer than printf can count.
            CString message("Syntax error in line \"");
            message += static_cast<const char*>(line);
            message += "\" !";
            ShowError(message);
            return FALSE;
        }
        unsigned char bytes[4];
        StoreLittleEndian(record, bytes);
        output.Append(bytes, 4);
    }
}

void CMacroConverter::ShowError(const CString& text) {
    m_pOwner->MessageBoxA(text, "Error", MB_ICONERROR);
}
