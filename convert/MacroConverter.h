// CMacroConverter: one conversion from an input file to an output file, in the direction that
// the input's first 12 bytes choose. Every outcome reaches the user directly: failures as message
// boxes owned by the main window, success silently. On any failure the output file stays as it was.
#pragma once

#include "frame/File.h"
#include "frame/SaveFile.h"
#include "frame/String.h"

class CInputBuffer;
class CWnd;

class CMacroConverter {
public:
    CMacroConverter(const char* inputPath, const char* outputPath);
    virtual ~CMacroConverter();

    void Convert();

private:
    // Each direction returns FALSE when it has stopped at a fault it reported.
    BOOL MacroToText(CInputBuffer& input);
    BOOL TextToMacro(CInputBuffer& input);
    void ShowError(const CString& text);
    void ShowSyntaxError(const CString& line);

    CString m_strInputPath;
    CString m_strOutputPath;
    CFile m_fileIn;
    CSaveFile m_fileOut;
    CWnd* m_pOwner;
};
