// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuSupport.h"

#include <QInputDialog>
#include <QTest>
#include <QTimer>

namespace menutest {

std::unique_ptr<TForm1> activeForm()
{
    auto form = uitest::shownForm();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        ADD_FAILURE() << "the window did not become active";
    form->ScratchPad->setFocus();
    QCoreApplication::processEvents();
    return form;
}

QAction* action(TForm1& form, const char* name)
{
    QAction* found = form.findChild<QAction*>(QLatin1String(name));
    if (!found)
        ADD_FAILURE() << "no menu item " << name;
    return found;
}

void insert(TForm1& form, const QString& text, TColor color)
{
    form.ScratchPad->SetSel(-1, -1);
    form.ScratchPad->SetInsertionAttributes(color, true);
    form.ScratchPad->ReplaceSel(text);
}

bool answerInputDialog(const std::function<void()>& action, std::optional<QString> entry,
                       InputDialogTexts* seen)
{
    bool opened = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        if (seen)
            *seen = {dialog->windowTitle(), dialog->labelText(), dialog->textValue()};
        if (entry) {
            dialog->setTextValue(*entry);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    poll.start();
    action();
    poll.stop();
    return opened;
}

void key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(widget, key, modifiers);
    QCoreApplication::processEvents();
}

} // namespace menutest
