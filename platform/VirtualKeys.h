// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key codes as the pad handlers see them: the Windows virtual-key numbers, so that
// handlers and settings compare against the same values on every platform.
#include <Qt>

class QKeyEvent;

namespace platform {

inline constexpr int VK_BACK = 8;
inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_SHIFT = 16;
inline constexpr int VK_CONTROL = 17;
inline constexpr int VK_MENU = 18;
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_END = 35;
inline constexpr int VK_HOME = 36;
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_F1 = 112;
inline constexpr int VK_F10 = 121;
inline constexpr int VK_LWIN = 91;
inline constexpr int VK_RWIN = 92;
inline constexpr int VK_DECIMAL = 110;
inline constexpr int VK_RMENU = 165;

// The virtual-key code of a Qt key; keypad keys (KeypadModifier) get the numeric-pad
// codes. 0 for a key without one.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
int VirtualKeyFromEvent(const QKeyEvent& event);

// Shift, Ctrl, Alt, AltGr and the Windows keys: keys that only modify others.
bool IsModifierKey(int virtualKey);

} // namespace platform
