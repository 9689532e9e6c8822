// CFileException: a read or write that the system refused (a full disk, a device error).
// It names the file as the user knows it and carries the system's own reason as text.
#pragma once

#include "frame/String.h"

class CFileException {
public:
    enum Operation { reading, writing };

    CFileException(Operation operation, const CString& fileName, const CString& reason)
        : m_operation(operation), m_strFileName(fileName), m_strReason(reason) {}

    Operation m_operation;
    CString m_strFileName;
    CString m_strReason;
};
