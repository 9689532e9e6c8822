#include "frame/StandardDescriptors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

void OpenStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is this one, the lower ones being open by now. Open the other
        // way round, so that using it fails as using the closed descriptor did: standard input
        // cannot be read, and standard output and error cannot be written.
        if (::open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY) != descriptor)
            std::_Exit(EXIT_FAILURE);
    }
}
