// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "platform/HandlerGuard.h"
#include "platform/LocaleSeparator.h"
#include "ui/ScreenFont.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("zemboCalc - zemboWare"));
    resize(281, 300);
    QFont windowFont(zembo::ScreenFamily(QStringLiteral("MS Shell Dlg 2")));
    windowFont.setPixelSize(11);
    setFont(windowFont);

    installTooltipTiming();
    createControls();
    applyPadColors();
    createCommandMenu();
    createAccessibility();
    pad->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { onPadKeyDown(pad, key, shift); };
    pad->OnKeyUp = [this](int& key, Qt::KeyboardModifiers shift) { onPadKeyUp(pad, key, shift); };
    platform::RunGuarded(this, [this] { openSettings(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (centreOnFirstShow) {
        centreOnFirstShow = false;
        centreOnScreen();
    }
    // A show that stops early posts no stored font: the pad keeps the one it was made with.
    if (!platform::RunGuarded(this, [this] { loadSettings(); })) applyPadDesignFont();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    const bool saved = platform::RunGuarded(this, [&] { mayClose = saveOnClose(); });
    // A failed save keeps the window open, so nothing typed is lost with it.
    if (!saved || !mayClose) event->ignore();
    else event->accept();
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) platform::ApplyLocaleDecimalSeparator();
    QWidget::changeEvent(event);
}

namespace {
// Posts a call once its window has been put on screen (its first frame is painted while the
// expose is handled), or after a while for a window that is never exposed, such as a minimized one.
class AfterFirstFrame : public QObject {
public:
    AfterFirstFrame(QWidget* owner, std::function<void()> call) : QObject(owner), call(std::move(call))
    {
        QWindow* window = owner->windowHandle();
        if (!window || window->isExposed()) {
            post();
            return;
        }
        window->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, [this] { post(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) post();
        return false;
    }

private:
    static constexpr int kLongestWaitMs = 500;
    std::function<void()> call;

    void post()
    {
        if (!call) return;
        QMetaObject::invokeMethod(parent(), std::exchange(call, {}), Qt::QueuedConnection);
        deleteLater();
    }
};
} // namespace

void MainWindow::applyStoredPadFontLater()
{
    new AfterFirstFrame(this, [this] { platform::RunGuarded(this, [this] { applyStoredPadFont(); }); });
}

void MainWindow::centreOnScreen()
{
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}
