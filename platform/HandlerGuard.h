// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every event handler and slot runs its body through runGuarded: an exception that
// leaves the body is shown in a modal error box with its message, the rest of the
// handler is skipped and the event loop goes on. No C++ exception crosses a Qt frame.
#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace platform {

// An exception's text: UTF-8 when it is valid UTF-8 (a message naming what the
// user typed), otherwise 8-bit Latin-1 as the engine's texts are.
QString messageText(const char* text);

// The modal error box; its parent is the window the failing handler belongs to.
void showErrorBox(QWidget* parent, const QString& message);

// Returns true when the body ran to its end.
template <class Body>
bool runGuarded(QWidget* parent, Body&& body) noexcept
{
    QString message;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const std::exception& e) {
        message = messageText(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    try {
        showErrorBox(parent, message);
    } catch (...) {
        // Nothing more can be reported when even the box fails.
    }
    return false;
}

} // namespace platform
