// MacroRecord: the 32-bit word that both forms of a macro carry, one per keystroke or pause.
//
//   T record    bit 31 set; bits 0-30 hold the value.
//   key record  bit 31 clear; bits 24-30 are the kind (nonzero: P, zero: R); bits 16-23 the
//               first operand; bits 0-15 the second operand.
// The files that hold records are in MacroFormats.h.
#pragma once

#include <cstdint>

using MacroRecord = std::uint32_t;

inline constexpr MacroRecord MacroTRecordBit = 0x80000000;
inline constexpr MacroRecord MacroPressKind = 0x01000000;

constexpr bool IsTRecord(MacroRecord record) {
    return (record & MacroTRecordBit) != 0;
}
constexpr std::uint32_t TValue(MacroRecord record) {
    return record & 0x7FFFFFFF;
}

// Any nonzero kind counts as P; writing a record back stores the kind as 1.
constexpr bool IsPressRecord(MacroRecord record) {
    return (record & 0x7F000000) != 0;
}
constexpr std::uint32_t FirstOperand(MacroRecord record) {
    return (record >> 16) & 0xFF;
}
constexpr std::uint32_t SecondOperand(MacroRecord record) {
    return record & 0xFFFF;
}

// Each field keeps the low bits of its value, so no value is out of range.
constexpr MacroRecord MakeTRecord(std::uint32_t value) {
    return MacroTRecordBit | (value & 0x7FFFFFFF);
}
constexpr MacroRecord MakeKeyRecord(bool press, std::uint32_t first, std::uint32_t second) {
    return (press ? MacroPressKind : 0) | (first & 0xFF) << 16 | (second & 0xFFFF);
}

// Records and the extension length are stored little-endian whatever the machine.
inline std::uint32_t LoadLittleEndian(const void* bytes) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    return std::uint32_t{byte[0]} | std::uint32_t{byte[1]} << 8 | std::uint32_t{byte[2]} << 16 |
           std::uint32_t{byte[3]} << 24;
}
inline void StoreLittleEndian(std::uint32_t word, void* bytes) {
    auto* byte = static_cast<unsigned char*>(bytes);
    byte[0] = static_cast<unsigned char>(word);
    byte[1] = static_cast<unsigned char>(word >> 8);
    byte[2] = static_cast<unsigned char>(word >> 16);
    byte[3] = static_cast<unsigned char>(word >> 24);
}
