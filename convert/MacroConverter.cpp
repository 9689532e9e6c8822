#include "convert/MacroConverter.h"

#include "convert/MacroConversion.h"
#include "frame/WinThread.h"
#include "frame/Wnd.h"

CMacroConverter::CMacroConverter(const char* inputPath, const char* outputPath)
    : m_strInputPath(inputPath), m_strOutputPath(outputPath), m_pOwner(AfxGetMainWnd()) {}

CMacroConverter::~CMacroConverter() = default;

void CMacroConverter::Convert() {
    const CString message =
        MessageOf(ConvertMacroFile(m_fileIn, m_fileOut, m_strInputPath, m_strOutputPath));
    if (!message.IsEmpty())
        m_pOwner->MessageBoxA(message, "Error", MB_ICONERROR);
}
