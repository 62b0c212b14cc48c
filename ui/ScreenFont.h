// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Font names on screen: the settings and menus keep the names they have ("Verdana",
// "Arial"...), the widgets get installed families, so no font costs a fallback search.
#include <QString>

namespace zembo {

// The installed family that shows `name`, chosen once per name and run: the name itself
// where it is installed, else its stand-in from the substitution table.
QString screenFamily(const QString& name);

} // namespace zembo
