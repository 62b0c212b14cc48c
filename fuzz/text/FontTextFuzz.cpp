// SPDX-License-Identifier: GPL-3.0-or-later
// Font text and colour hex text from any bytes; a font read without error writes
// and reads back the same when its name can stand in the font text.
#include "base/Exceptions.h"
#include "text/FontText.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        zembo::hexToColor(text);
    } catch (const zembo::EConvertError&) {}
    zembo::FontRecord font;
    font.name = "Verdana";
    try {
        zembo::stringToFont(text, font);
    } catch (const zembo::EConvertError&) {
        return 0;
    }
    if (font.name.find(',') != std::string::npos) return 0;
    zembo::FontRecord back;
    zembo::stringToFont(zembo::fontToString(font), back);
    if (!(back == font)) std::abort();
    const zembo::ColorRef rgb = font.color & 0xFFFFFF;
    if (zembo::hexToColor(zembo::colorToHex(font.color)) != rgb) std::abort();
    return 0;
}
