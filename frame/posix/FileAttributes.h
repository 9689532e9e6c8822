// What a file carries besides its bytes, handed on to the file that replaces it: owner and
// group, permission bits, access-list entries and every other extended attribute (the system
// keeps a POSIX access list as the attribute system.posix_acl_access).
#pragma once

#include <sys/stat.h>

// Gives the file open as `to` the attributes of the file at `from`, whose status is `status`,
// and takes away those it has and `from` has not (an access list inherited from its folder).
// False when one of them could not be read or set (another user's file, an attribute only the
// system may set): a replacement would then lose something the user had.
bool CopyAttributes(const char* from, const struct stat& status, int to);
