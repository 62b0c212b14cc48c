// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "base/LocaleSeparator.h"
#include "platform/FirstFrame.h"
#include "platform/HandlerGuard.h"
#include "ui/ScreenFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QShowEvent>

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("zemboCalc - zemboWare"));
    resize(281, 300);
    QFont windowFont(zembo::screenFamily(QStringLiteral("MS Shell Dlg 2")));
    windowFont.setPixelSize(11);
    setFont(windowFont);

    installTooltipTiming();
    createControls();
    applyPadColors();
    createCommandMenu();
    createRecalculateCommand();
    createCompletion();
    createAccessibility();
    createKeyboardReach();
    // A handler that fails shows its message, and the pad drops the key it failed on.
    connect(widgets.pad, &platform::RichEdit::keyPressed, this, [this](QKeyEvent* event) {
        if (!platform::runGuarded(widgets.pad, [&] { onPadKeyDown(event->key(), event->modifiers()); }))
            event->accept();
    });
    connect(widgets.pad, &platform::RichEdit::keyReleased, this, [this](int key, Qt::KeyboardModifiers modifiers) {
        platform::runGuarded(widgets.pad, [&] { onPadKeyUp(key, modifiers); });
    });
    platform::runGuarded(this, [this] { openSettings(); });
}

// The base class moves the focus while it tears the widgets down, after this
// class's part is gone: nothing of this class may hear of it.
MainWindow::~MainWindow() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (centreOnFirstShow) {
        centreOnFirstShow = false;
        centreOnScreen();
    }
    // A show that stops early posts no stored font: the pad keeps the one it was made with.
    if (!platform::runGuarded(this, [this] { loadSettings(); })) applyPadDesignFont();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    const bool saved = platform::runGuarded(this, [&] { mayClose = saveOnClose(); });
    // A failed save keeps the window open, so nothing typed is lost with it.
    if (!saved || !mayClose) event->ignore();
    else event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) zembo::applyLocaleDecimalSeparator();
    QWidget::changeEvent(event);
}

void MainWindow::applyStoredPadFontLater()
{
    platform::afterFirstFrame(this, [this] { platform::runGuarded(this, [this] { applyStoredPadFont(); }); });
}

void MainWindow::centreOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame includes title bar and borders, and move() places that same frame, so the
    // decorated window is what gets centred.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}
