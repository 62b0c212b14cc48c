// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiTestSupport.h"

#include "platform/AppPaths.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

namespace uitest {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "zembo_ui_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* instance = new QApplication(argc, argv);
    // The settings and workspace of the tests stay in a folder of their own.
    static QTemporaryDir folder;
    static const bool placed = (platform::SetExecutablePathForTesting(folder.filePath("zembocalc")), true);
    (void)placed;
    return *instance;
}

std::unique_ptr<TForm1> shownForm()
{
    app();
    auto form = std::make_unique<TForm1>();
    form->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    form->ScratchPad->setFocus();
    return form;
}

QStringList padText(const platform::RichEdit& edit)
{
    QStringList lines;
    for (int i = 0; i < edit.LineCount(); ++i) lines << edit.LineText(i);
    return lines;
}

QStringList padLines(const TForm1& form)
{
    return padText(*form.ScratchPad);
}

Caret caret(const TForm1& form)
{
    const int position = form.ScratchPad->SelStart();
    const int line = form.ScratchPad->LineFromChar(position);
    return {line, position - form.ScratchPad->LineIndex(line)};
}

void setPad(TForm1& form, const QString& text, Caret at)
{
    form.ScratchPad->setPlainText(text);
    const int position = form.ScratchPad->LineIndex(at.line) + at.column;
    form.ScratchPad->SetSel(position, position);
    form.ScratchPad->SetInsertionAttributes(form.textColor, true);
}

QString answerModalBox(const std::function<void()>& action)
{
    QString text;
    QTimer poll;
    poll.setInterval(10);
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
