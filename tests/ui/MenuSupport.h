// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the command and function-list tests, over the shared window set-up.
#include "UiTestSupport.h"

#include <QAction>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <optional>

namespace menutest {

// A shown main window that is the active window, with the focus in the pad.
std::unique_ptr<MainWindow> activeForm();

QAction* action(MainWindow& form, const char* name);

// Appends text to the pad in a colour, as typing or an answer would put it there.
void insert(MainWindow& form, const QString& text, platform::ColorRef color);

struct InputDialogTexts {
    QString title, label, value;
};

// Runs action while answering the text-input dialog it opens: the entry then OK,
// or Cancel without an entry. Returns false when no dialog opened.
bool answerInputDialog(const std::function<void()>& action, std::optional<QString> entry,
                       InputDialogTexts* seen = nullptr);

// Presses and releases a key at a widget, as the keyboard would.
void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace menutest
