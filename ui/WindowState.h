// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window holds apart from the pad's text: the settings table reads and
// writes it, the commands change it and the controls show it.
#include <QColor>
#include <QFlags>
#include <QString>

#include <cstdint>

// Where the caret goes after an answer; the values are the stored numbers. A stored
// number outside them is kept as it is and moves the caret nowhere.
enum class CaretReset : int { ExpressionEnd = 1, AnswerEnd = 2, LineAfterAnswer = 3 };

enum class ColorTheme { BlackCat, WhiteFluffy, OrangeZembo };

// The groups of settings a show applies; the close writes back only those applied, so
// that a show stopped early never overwrites what it did not get to.
enum class SettingsGroup : unsigned {
    Colors = 1u << 0,
    CaretReset = 1u << 1,
    Font = 1u << 2, // applied once the stored font is on the pad
    Display = 1u << 3,
    FunctionsWidth = 1u << 4,
    Vars = 1u << 5,
    Workspace = 1u << 6,
    Bounds = 1u << 7, // applied by the creation, kept by the shows
};
Q_DECLARE_FLAGS(SettingsGroups, SettingsGroup)
Q_DECLARE_OPERATORS_FOR_FLAGS(SettingsGroups)

struct PadColors {
    QColor pad, text, answer, functionName;
};

// Colours of the pad's text are told apart by red, green and blue alone.
inline bool sameColor(const QColor& a, const QColor& b) { return (a.rgb() & 0xFFFFFFu) == (b.rgb() & 0xFFFFFFu); }

struct WindowState {
    // The first-start colours until the settings are read, so that a show that stops
    // early still leaves readable text.
    PadColors colors{QColor(0x00, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0x00),
                     QColor(0xFF, 0x00, 0x00)};
    CaretReset caretReset = CaretReset::AnswerEnd;
    int decimalPlaces = 0;

    // The pad font as the settings file gives it, applied once the window is on screen;
    // the name the font items and the file know it by; and the colour of its text as
    // the file names it (a desktop colour keeps its name while the pad shows it).
    QString padFontText;
    QString padFontName;
    std::uint32_t padFontColor = 0x00FFFFFF;

    bool alwaysOnTop = false;
    bool saveWorkspace = true;
    bool limitToOneInstance = true;

    int functionPanelWidth = 100;     // as the settings file keeps it
    int functionPanelOpenWidth = 100; // the width the panel opens at
    bool functionPanelOpen = false;

    SettingsGroups applied; // what the last show applied
};
