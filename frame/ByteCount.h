// A number of bytes as a person reads it: "512 bytes", "1.5 KiB", "40.0 MiB", "2.3 GiB".
#pragma once

#include "frame/String.h"

CString ByteCountText(ULONGLONG bytes);
