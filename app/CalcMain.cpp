// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: the fixed order in which the calculator starts, runs and ends.
#include "app/AboutDialog.h"
#include "app/AppIdentity.h"
#include "app/JustOne.h"
#include "app/MenuPlacement.h"
#include "base/LocaleSeparator.h"
#include "platform/FirstFrame.h"
#include "platform/HandlerGuard.h"
#include "ui/MainWindow.h"
#include "zemboVersion.h"

#include <QApplication>
#include <QThreadPool>

#include <exception>
#include <optional>

namespace {

int run(QApplication& app)
{
    // A box shown before the main window carries the icon as well.
    std::optional<EarlyBoxIcon> earlyBoxIcon(std::in_place);
    // The single-instance guard runs before any window exists, and may end the
    // process after handing over to a running instance. What it holds is released
    // when this scope ends, however it ends, while the application object exists.
    JustOne::SingleInstanceGuard guard;
    if (const auto exitCode = guard.runGuard()) return *exitCode;

    // Numbers are read and shown with the locale's decimal separator.
    zembo::applyLocaleDecimalSeparator();

    MainWindow window;
    window.setAboutDialogFactory([&window] { return new AboutDialog(&window); });
    guard.setApplicationWindow(&window);
    MenuPlacement::keepMenusInWindow(&window);

    window.show();
    earlyBoxIcon.reset();
    platform::afterFirstFrame(&window, [] { applyWindowIcon(); });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt's raster engine splits taller gradient fills (the scroll bars) over the global
    // thread pool, which would start a thread per part for a few hundred pixels; one does.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QApplication::setApplicationName(QStringLiteral(ZEMBO_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZEMBO_VERSION));
    applyDesktopIdentity();
    // A failure before the message loop ends the process with exit code 1.
    int exitCode = 1;
    platform::runGuarded(nullptr, [&] { exitCode = run(app); });
    return exitCode;
}
