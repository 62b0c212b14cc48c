// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuSupport.h"

#include <QInputDialog>
#include <QTest>
#include <QTimer>

namespace menutest {

std::unique_ptr<MainWindow> activeForm()
{
    auto form = uitest::shownForm();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get())) ADD_FAILURE() << "the window did not become active";
    controls::pad(*form)->setFocus();
    QCoreApplication::processEvents();
    return form;
}

QAction* action(MainWindow& form, const char* name)
{
    QAction* found = form.findChild<QAction*>(QLatin1String(name));
    if (!found) ADD_FAILURE() << "no menu item " << name;
    return found;
}

void insert(MainWindow& form, const QString& text, platform::ColorRef color)
{
    controls::pad(form)->setSel(-1, -1);
    controls::pad(form)->setInsertionAttributes(platform::toQColor(color), true);
    controls::pad(form)->replaceSel(text);
}

bool answerInputDialog(const std::function<void()>& action, std::optional<QString> entry, InputDialogTexts* seen)
{
    bool opened = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        opened = true;
        // Read before the entry replaces the value, so seen holds the text the dialog opened with.
        if (seen) *seen = {dialog->windowTitle(), dialog->labelText(), dialog->textValue()};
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
