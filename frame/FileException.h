// CFileException: a read or write that the system refused (a full disk, a device error).
// It names the file as the user knows it and carries the system's own reason as text, and for
// an open the cause where it tells a file that is there from one that is not: a file that was
// found but refused (access denied, held by another program, no descriptor left) is no missing
// file.
#pragma once

#include "frame/String.h"

class CFileException {
public:
    enum Operation { reading, writing };
    enum Cause { generic, accessDenied, sharingViolation, tooManyOpenFiles };

    CFileException(Operation operation, const CString& fileName, const CString& reason,
                   Cause cause = generic)
        : m_operation(operation), m_strFileName(fileName), m_strReason(reason), m_cause(cause) {}

    Operation m_operation;
    CString m_strFileName;
    CString m_strReason;
    Cause m_cause;
};
