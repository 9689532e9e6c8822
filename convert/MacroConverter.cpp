#include "convert/MacroConverter.h"

#include "convert/ConversionPipeline.h"
#include "convert/InputBuffer.h"
#include "convert/MacroRecord.h"
#include "convert/MacroText.h"
#include "frame/WinThread.h"
#include "frame/Wnd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

namespace {

// Binary input is cut after whole records; a fragment of one to three bytes after the last
// record is not a record, and is dropped.
BlockConversion RecordsToLines() {
    return {
        [](std::string_view records, bool inputEnded) {
            return inputEnded ? records.size() : records.size() / 4 * 4;
        },
        [](std::size_t recordBytes) { return recordBytes / 4 * MacroLineCapacity; },
        [](std::string_view records, char* lines) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
            return BlockResult{
                FormatLines(bytes, records.size() / 4, lines), BlockEnd::Continues, {}};
        },
        std::max<std::size_t>(4, g_conversionSizes.recordBlock),
    };
}

// Text is cut after line ends, so that a block holds whole lines.
BlockConversion LinesToRecords() {
    return {
        [](std::string_view text, bool inputEnded) -> std::size_t {
            if (inputEnded)
                return text.size();
            const std::size_t lastLineEnd = text.rfind('\n');
            return lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 1;
        },
        [](std::size_t textBytes) { return 4 * MostRecordsOfLines(textBytes); },
        [](std::string_view text, char* records) {
            ParsedLines lines = ParseLines(text, reinterpret_cast<unsigned char*>(records));
            const BlockEnd end = lines.end == LinesEnd::TextRead    ? BlockEnd::Continues
                                 : lines.end == LinesEnd::EmptyLine ? BlockEnd::Finishes
                                                                    : BlockEnd::Fails;
            return BlockResult{4 * lines.count, end, std::move(lines.faultyLine)};
        },
        std::max<std::size_t>(1, g_conversionSizes.textBlock),
    };
}

// The header and the first block's worth are read through a buffer at least as large as the
// signature.
std::size_t InputBufferCapacity() {
    return std::max(g_conversionSizes.inputBuffer, MacroHeaderLength);
}

CInputBuffer::Reader ReaderOf(CFile& file) {
    return [&file](void* buffer, UINT count) { return file.Read(buffer, count); };
}

// Through CSaveFile's own Write, which on POSIX starts the disk writing as the output goes.
CConversionPipeline::Writer WriterOf(CSaveFile& file) {
    return [&file](const void* bytes, UINT count) { file.Write(bytes, count); };
}

// Gives `bytes` first, then what `read` gives.
CInputBuffer::Reader ReaderAfter(std::string_view bytes, CInputBuffer::Reader read) {
    return [bytes, read = std::move(read)](void* buffer, UINT count) mutable -> UINT {
        const auto part = static_cast<UINT>(std::min<std::size_t>(count, bytes.size()));
        bytes.copy(static_cast<char*>(buffer), part);
        bytes.remove_prefix(part);
        return part == count ? part : part + read(static_cast<char*>(buffer) + part, count - part);
    };
}

} // namespace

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
        CInputBuffer input(ReaderOf(m_fileIn), InputBufferCapacity());
        // The signature is looked at in the buffer, not by seeking back, so a pipe can be read.
        const BOOL converted = input.Peek(MacroSignature.size()) == MacroSignature
                                   ? MacroToText(input)
                                   : TextToMacro(input);
        if (!converted)
            return;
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

// The records after the header go through the pipeline, which reads on from the buffer's end.
// Every block holds whole records and no record fails, so the records simply run out.
BOOL CMacroConverter::MacroToText(CInputBuffer& input) {
    unsigned char extensionLength[4];
    input.Skip(MacroSignature.size());
    if (input.Read(extensionLength, 4) < 4 || !input.Skip(LoadLittleEndian(extensionLength))) {
        ShowError("Illegal Macro Format File !");
        return FALSE;
    }
    CConversionPipeline pipeline(RecordsToLines(), InputBufferCapacity(), ReaderOf(m_fileIn),
                                 WriterOf(m_fileOut));
    pipeline.Run(input.Unread(), input.AtEnd());
    return TRUE;
}

// Every output of this direction starts with the header, written before any line is read.
BOOL CMacroConverter::TextToMacro(CInputBuffer& input) {
    unsigned char header[MacroHeaderLength] = {};
    MacroSignature.copy(reinterpret_cast<char*>(header), MacroSignature.size());
    m_fileOut.Write(header, sizeof header);
    const CInputBuffer::Reader read = ReaderOf(m_fileIn);
    CConversionPipeline pipeline(LinesToRecords(), InputBufferCapacity(), read,
                                 WriterOf(m_fileOut));
    std::string_view carried = input.Unread();
    bool inputEnded = input.AtEnd();
    std::optional<CInputBuffer> lineInput;
    for (;;) {
        switch (pipeline.Run(carried, inputEnded)) {
        case CConversionPipeline::End::Finished:
            return TRUE;
        case CConversionPipeline::End::Failed:
            ShowSyntaxError(pipeline.FaultyLine());
            return FALSE;
        case CConversionPipeline::End::UnitTooLong:
            break;
        }
        // A line longer than a block is read alone, through a buffer that starts with the
        // block's bytes; the blocks go on behind it.
        const std::string_view uncut = pipeline.UncutBytes();
        lineInput.emplace(ReaderAfter(uncut, read), uncut.size());
        CString line;
        MacroRecord record;
        if (lineInput->ReadLine(line) == 0)
            return TRUE;
        if (!ParseLine(line, record)) {
            ShowSyntaxError(line);
            return FALSE;
        }
        unsigned char bytes[4];
        StoreLittleEndian(record, bytes);
        m_fileOut.Write(bytes, 4);
        carried = lineInput->Unread();
        inputEnded = lineInput->AtEnd();
    }
}

void CMacroConverter::ShowError(const CString& text) {
    m_pOwner->MessageBoxA(text, "Error", MB_ICONERROR);
}

// Joined rather than formatted: a line may be longer than printf can count.
void CMacroConverter::ShowSyntaxError(const CString& line) {
    CString message("Syntax error in line \"");
    message += static_cast<const char*>(line);
    message += "\" !";
    ShowError(message);
}
