#pragma once
#include <QIcon>

// The program's own icon, drawn from the SVG built into the executable.
QIcon zemboAppIcon();
