#pragma once
// The program's colours, given in the Windows colour encoding (blue * 65536 + green * 256 + red).

namespace qm {

inline constexpr unsigned kDarkBlue = 8804156;        // 60, 87, 134: banner, strips, info dialog
inline constexpr unsigned kLightGreyBlue = 15590881;  // 225, 229, 237: panels, status bar, wait dialog
inline constexpr unsigned kOffFieldGrey = 15790838;   // 246, 242, 240: a dependent field switched off
inline constexpr unsigned kBlack = 0;
inline constexpr unsigned kRed = 255;

}  // namespace qm
