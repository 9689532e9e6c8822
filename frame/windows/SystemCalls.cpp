#include "frame/windows/SystemCalls.h"

SystemCalls g_systemCalls = {
    CreateFileW,  ReadFile,     WriteFile,   FlushFileBuffers, SetFileInformationByHandle,
    SetEndOfFile, ReplaceFileW, MoveFileExW,
};
