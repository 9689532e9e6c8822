// Puts the sizes that conversions work in for as long as it lives.
#pragma once

#include "convert/ConversionSizes.h"

#include <ostream>

// The constructor saves the global sizes before overwriting them, and the destructor puts them
// back, even when an exception or a failed assertion leaves the scope. Nested scopes must end in
// reverse order, or an outer value is lost.
class CConversionSizesScope {
public:
    explicit CConversionSizesScope(const ConversionSizes& sizes) : m_saved(g_conversionSizes) {
        g_conversionSizes = sizes;
    }
    ~CConversionSizesScope() { g_conversionSizes = m_saved; }
    CConversionSizesScope(const CConversionSizesScope&) = delete;
    CConversionSizesScope& operator=(const CConversionSizesScope&) = delete;

private:
    ConversionSizes m_saved;
};

inline void PrintTo(const ConversionSizes& sizes, std::ostream* out) {
    *out << "buffer " << sizes.inputBuffer << ", blocks " << sizes.recordBlock << "/"
         << sizes.textBlock << ", slots " << sizes.slots << ", workers " << sizes.workers;
}
