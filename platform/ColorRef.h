// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 32-bit colour values as the settings store them (low byte red, then green, then
// blue) and their Qt form.
#include <QColor>

#include <cstdint>

namespace platform {

using ColorRef = std::uint32_t;

inline QColor toQColor(ColorRef c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

inline ColorRef fromQColor(const QColor& c)
{
    return ColorRef(c.red()) | ColorRef(c.green()) << 8 | ColorRef(c.blue()) << 16;
}

} // namespace platform

// A colour number is no QRgb (whose byte order is the other way round): comparing the
// two, or passing one for the other, must not compile.
bool operator==(const QColor&, platform::ColorRef) = delete;
bool operator!=(const QColor&, platform::ColorRef) = delete;
