// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <array>
#include <cstdint>

// The eight colour pairs of a note, as 0x00BBGGRR values (red in the lowest byte).
namespace Palette {

inline constexpr int Count = 8;

// clang-format off
inline constexpr std::array<std::uint32_t, Count> BackColors = {
    0xE0E0E0, 0x8080FF, 0x80C0FF, 0x80FFFF, 0x80FF80, 0xFFFF80, 0xFF8080, 0xFF80FF };
inline constexpr std::array<std::uint32_t, Count> TextColors = {
    0xFFFFFF, 0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF };
// clang-format on

inline QColor toColor(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The index after the given one, 0 after 7.
inline constexpr int next(int index)
{
    return index == Count - 1 ? 0 : index + 1;
}

} // namespace Palette
