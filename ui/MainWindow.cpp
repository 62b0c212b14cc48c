// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "platform/HandlerGuard.h"
#include "platform/LocaleSeparator.h"
#include "ui/ScreenFont.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("zemboCalc - zemboWare"));
    resize(281, 300);
    QFont windowFont(zemboMisc::ScreenFamily(QStringLiteral("MS Shell Dlg 2")));
    windowFont.setPixelSize(11);
    setFont(windowFont);

    createControls();
    applyPadColors();
    createCommandMenu();
    createAccessibility();
    ScratchPad->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        ScratchPadKeyDown(ScratchPad, key, shift);
    };
    ScratchPad->OnKeyUp = [this](int& key, Qt::KeyboardModifiers shift) {
        ScratchPadKeyUp(ScratchPad, key, shift);
    };
    platform::RunGuarded(this, [this] { FormCreate(this); });
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (centreOnFirstShow) {
        centreOnFirstShow = false;
        centreOnScreen();
    }
    platform::RunGuarded(this, [this] { FormShow(this); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    TCloseAction action = caHide;
    const bool saved = platform::RunGuarded(this, [&] { FormClose(this, action); });
    // A failed save keeps the window open, so nothing typed is lost with it.
    if (!saved || action == caNone) event->ignore();
    else event->accept();
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) platform::ApplyLocaleDecimalSeparator();
    QWidget::changeEvent(event);
}

void TForm1::postStartProc()
{
    QMetaObject::invokeMethod(
        this, [this] { platform::RunGuarded(this, [this] { WMStartProc(); }); }, Qt::QueuedConnection);
}

void TForm1::centreOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}
