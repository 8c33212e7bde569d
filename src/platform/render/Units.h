// The renderer's coordinate unit: a twentieth of a point (635 EMU), fine enough for text
// laid out at its final size and coarse enough that font pixel sizes stay whole numbers.
#pragma once

namespace korrin::render {

inline constexpr double kEmuPerUnit = 635.0;
inline constexpr double kUnitsPerPoint = 20.0;

inline double units(long long emu) { return static_cast<double>(emu) / kEmuPerUnit; }

}  // namespace korrin::render
