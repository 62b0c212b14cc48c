// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared set-up of the widget tests: one QApplication on the offscreen platform and
// a shown main window with the defaults of an empty settings file.
#include "ui/MainWindow.h"

#include <QApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace uitest {

QApplication& app();

struct Caret {
    int line;
    int column;
    bool operator==(const Caret&) const = default;
};

// A shown MainWindow whose start-up has run to its end.
std::unique_ptr<MainWindow> shownForm();

QStringList padLines(const MainWindow& form);
QStringList padText(const platform::RichEdit& edit);
Caret caret(const MainWindow& form);
// Puts text into the pad without key events and the caret at a line and column.
void setPad(MainWindow& form, const QString& text, Caret at);

// Runs action and answers the modal box it opens; returns the box's text, or an
// empty text when no box opened.
QString answerModalBox(const std::function<void()>& action);

} // namespace uitest
