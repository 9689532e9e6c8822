#include "frame/SignalFarewell.h"

#include "frame/posix/SignalCleanup.h"

CSignalFarewell::CSignalFarewell() {
    SignalCleanup::Watch();
}

CSignalFarewell::~CSignalFarewell() {
    Say({});
    SignalCleanup::Unwatch();
}

void CSignalFarewell::Say(std::string_view text) {
    const SignalCleanup::Lock lock;
    SignalCleanup::SayOnEnd(text.data(), text.size());
}
