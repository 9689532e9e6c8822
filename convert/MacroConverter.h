// CMacroConverter: one conversion from an input file to an output file, in the direction that
// the input's first 12 bytes choose, as the converter dialog runs it. Every outcome reaches the
// user directly: failures as message boxes owned by the main window, success silently. The work
// is the engine's (MacroConversion.h), through the converter's own two files; on any failure the
// output file stays as it was.
#pragma once

#include "frame/File.h"
#include "frame/SaveFile.h"
#include "frame/String.h"

class CWnd;

class CMacroConverter {
public:
    CMacroConverter(const char* inputPath, const char* outputPath);
    virtual ~CMacroConverter();

    void Convert();

private:
    CString m_strInputPath;
    CString m_strOutputPath;
    CFile m_fileIn;
    CSaveFile m_fileOut;
    CWnd* m_pOwner;
};
