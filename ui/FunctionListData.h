// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>
#include <vector>

// One row of the function panel: the name pasted into the pad and the text the
// status bar shows while the pointer is over it.
struct FunctionListItem {
    QString caption;
    QString description;
    bool constant = false; // pasted without brackets
};

// The panel's rows in the order the list shows them.
const std::vector<FunctionListItem>& functionListItems();

// The description of a listed name; empty for a name the list does not hold.
QString functionListDescription(const QString& name);
// Whether a listed name stands for a number (pi, ans) rather than a function.
bool functionListConstant(const QString& name);

// Button glyphs, 16 x 16: a page with lines (paste), a red cross (close).
QPixmap pasteFunctionGlyph();
QPixmap closeFunctionListGlyph();
