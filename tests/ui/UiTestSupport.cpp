// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiTestSupport.h"

#include "platform/AppPaths.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace uitest {

// Gives the widget tests their application object and window, and reads or sets the pad in terms
// of lines and columns. The application is made once, on the first call, and shownForm makes that
// call itself before it builds a window. Tests that create widgets directly have to call it first.
QApplication& app()
{
    // QApplication keeps references to these for as long as it lives, so they cannot be locals of
    // one call.
    static int argc = 1;
    static char name[] = "zembo_ui_tests";
    static char* argv[] = {name, nullptr};
    // Has to be set before the application is built; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    // The settings and workspace of the tests stay in a folder of their own.
    static QTemporaryDir folder;
    // The static initializer runs the call just once; folder must be declared above it, since the
    // path is made from it.
    static const bool placed = (platform::setExecutablePathForTesting(folder.filePath("zembocalc")), true);
    (void)placed;
    return *instance;
}

std::unique_ptr<MainWindow> shownForm()
{
    app();
    auto form = std::make_unique<MainWindow>();
    form->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    controls::pad(*form)->setFocus();
    return form;
}

QStringList padText(const platform::RichEdit& edit)
{
    QStringList lines;
    for (int i = 0; i < edit.lineCount(); ++i) lines << edit.lineText(i);
    return lines;
}

QStringList padLines(const MainWindow& form) { return padText(*controls::pad(form)); }

bool lineIn(const platform::RichEdit& pad, int line, int from, int to, platform::ColorRef color)
{
    const int start = pad.lineIndex(line);
    // An empty range, from equal to to, counts as matching.
    for (int i = from; i < to; ++i)
        if (platform::fromQColor(pad.charColor(start + i)) != color || !pad.charBold(start + i)) return false;
    return true;
}

Caret caret(const MainWindow& form)
{
    const int position = controls::pad(form)->selStart();
    const int line = controls::pad(form)->lineFromChar(position);
    return {line, position - controls::pad(form)->lineIndex(line)};
}

void setPad(MainWindow& form, const QString& text, Caret at)
{
    controls::pad(form)->setPlainText(text);
    // The reverse of caret(): line start plus column.
    const int position = controls::pad(form)->lineIndex(at.line) + at.column;
    controls::pad(form)->setSel(position, position);
    controls::pad(form)->setInsertionAttributes(form.state().colors.text, true);
}

QString answerModalBox(const std::function<void()>& action)
{
    QString text;
    QTimer poll;
    poll.setInterval(10);
    // The box blocks action in an event loop of its own, where this timer still fires, so the box
    // can be found and accepted from here. If several boxes open in turn, the text of the last one
    // is returned.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
    poll.start();
    action();
    poll.stop();
    return text;
}

} // namespace uitest
