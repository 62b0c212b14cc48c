// SPDX-License-Identifier: GPL-3.0-or-later
// The command menu, its commands, the window's system menu and its stacking.
#include "ui/MainWindow.h"

#include "base/NumberText.h"
#include "engine/MathExpression.h"
#include "platform/HandlerGuard.h"
#include "ui/FunctionListView.h"
#include "ui/ScreenFont.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

#include <array>
#include <optional>
#include <vector>

namespace {

constexpr platform::ColorRef rgb(unsigned red, unsigned green, unsigned blue)
{
    return platform::ColorRef(red | green << 8 | blue << 16);
}

struct Theme {
    platform::ColorRef pad, text, answer, functionName;
};

// By the tag of the theme items.
constexpr std::array<Theme, 3> themes{{
    {rgb(0x00, 0x00, 0x00), rgb(0xFF, 0xFF, 0xFF), rgb(0xFF, 0xFF, 0x00), rgb(0xFF, 0x00, 0x00)},
    {rgb(0xFF, 0xFF, 0xFF), rgb(0x00, 0x00, 0x00), rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0)},
    {rgb(0xFF, 0x99, 0x00), rgb(0x00, 0x00, 0x00), rgb(0x66, 0x00, 0x00), rgb(0xFF, 0xFF, 0xFF)},
}};

// The system commands of the window's own system menu, by their usual numbers.
constexpr int minimizeCommand = 0xF020;
constexpr int maximizeCommand = 0xF030;
constexpr int closeCommand = 0xF060;
constexpr int restoreCommand = 0xF120;

constexpr int defaultDecimalPlaces = 10;

using Handler = void (MainWindow::*)(QObject*);

// Menu items whose handler sets the check mark itself.
enum class Marks { none, byHandler };

// The items exist from the start (their shortcuts and check marks are live); the menus
// that show them are made on their first popup.
QAction* addCommand(MainWindow* form, const char* name, const QString& caption, Handler handler,
                    Marks marks = Marks::none)
{
    auto* action = new QAction(caption, form);
    action->setObjectName(QLatin1String(name));
    if (marks == Marks::byHandler) action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, form, [form, action, handler, marks] {
        // A checkable item has flipped its mark already; the handler decides it.
        if (marks == Marks::byHandler) action->setChecked(!action->isChecked());
        platform::RunGuarded(form, [&] { (form->*handler)(action); });
    });
    return action;
}

QAction* addTagged(MainWindow* form, const char* name, const QString& caption, int tag, Handler handler,
                   Marks marks = Marks::none)
{
    QAction* action = addCommand(form, name, caption, handler, marks);
    action->setData(tag);
    return action;
}

QMenu* addSubmenu(QMenu* parent, const char* name, const QString& caption, const QList<QAction*>& items = {})
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->addActions(items);
    return menu;
}

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

int tagOf(QObject* sender)
{
    auto* action = qobject_cast<QAction*>(sender);
    return action ? action->data().toInt() : 0;
}

// The stays-on-top state of a shown window, changed on its native window so
// that it is not re-created (which would hide and show it again).
void setStaysOnTop(QWidget* window, bool onTop)
{
    QWindow* native = window ? window->windowHandle() : nullptr;
    if (!native) return;
    Qt::WindowFlags flags = native->flags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags != native->flags()) native->setFlags(flags);
}

// A whole number from 1 to 10; anything else gives the default.
int decimalPlacesFromEntry(const QString& entry)
{
    bool ok = false;
    const int places = entry.trimmed().toInt(&ok, 10);
    return ok && places >= 1 && places <= 10 ? places : defaultDecimalPlaces;
}

// Gives every run of the pad's text the format that change returns for it, if
// any, in one edit (one undo step).
template <class Change>
void reformatText(QTextDocument* document, Change change)
{
    struct Span {
        int start, length;
        QTextCharFormat format;
    };
    std::vector<Span> spans;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (std::optional<QTextCharFormat> format = change(fragment.charFormat()))
                spans.push_back({fragment.position(), fragment.length(), *format});
        }
    }
    if (spans.empty()) return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const Span& span : spans) {
        cursor.setPosition(span.start);
        cursor.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(span.format);
    }
    cursor.endEditBlock();
}

constexpr std::array ownFontProperties{QTextFormat::FontFamilies, QTextFormat::FontFamily, QTextFormat::FontPointSize,
                                       QTextFormat::FontPixelSize, QTextFormat::FontSizeAdjustment};

QTextCharFormat withoutOwnFont(QTextCharFormat format)
{
    for (int property : ownFontProperties) format.clearProperty(property);
    return format;
}

} // namespace

void MainWindow::createCommandMenu()
{
    clearScreenAction =
        addCommand(this, "clearScreenAction", QStringLiteral("clear screen"), &MainWindow::onClearScreen);
    clearScreenAction->setShortcut(QKeySequence(Qt::Key_Escape));
    clearVariablesAction =
        addCommand(this, "clearVariablesAction", QStringLiteral("clear variables"), &MainWindow::onClearVariables);
    clearVariablesAction->setShortcut(QKeySequence(Qt::Key_F1));
    toggleFunctionListAction = addCommand(this, "toggleFunctionListAction", QStringLiteral("show function list"),
                                          &MainWindow::onToggleFunctionList);
    toggleFunctionListAction->setShortcut(QKeySequence(Qt::Key_F10));
    assignVariablesAction =
        addCommand(this, "assignVariablesAction", QStringLiteral("assign variables"), &MainWindow::onAssignVariables);
    assignVariablesAction->setVisible(false);

    resetToExpressionEndAction = addTagged(this, "resetToExpressionEndAction", QStringLiteral("end of expression"), 1,
                                           &MainWindow::onResetCursorTo, Marks::byHandler);
    resetToAnswerEndAction = addTagged(this, "resetToAnswerEndAction", QStringLiteral("end of answer"), 2,
                                       &MainWindow::onResetCursorTo, Marks::byHandler);
    resetToLineAfterAnswerAction = addTagged(this, "resetToLineAfterAnswerAction", QStringLiteral("line after answer"),
                                             3, &MainWindow::onResetCursorTo, Marks::byHandler);
    resetToAnswerEndAction->setChecked(true);

    const std::array<std::pair<QAction**, int>, 8> sizes{{
        {&fontSize6Action, 6},
        {&fontSize8Action, 8},
        {&fontSize10Action, 10},
        {&fontSize12Action, 12},
        {&fontSize14Action, 14},
        {&fontSize18Action, 18},
        {&fontSize20Action, 20},
        {&fontSize24Action, 24},
    }};
    for (const auto& [item, points] : sizes) {
        const QByteArray name = "fontSize" + QByteArray::number(points) + "Action";
        *item = addTagged(this, name.constData(), QString::number(points), points, &MainWindow::onFontSize);
    }
    const std::array<std::tuple<QAction**, const char*, const char*, const char*>, 4> names{{
        {&fontArialAction, "fontArialAction", "arial", "Arial"},
        {&fontSystemAction, "fontSystemAction", "system", "System"},
        {&fontTahomaAction, "fontTahomaAction", "tahoma", "Tahoma"},
        {&fontVerdanaAction, "fontVerdanaAction", "verdana", "Verdana"},
    }};
    for (const auto& [item, name, caption, hint] : names) {
        *item = addCommand(this, name, QLatin1String(caption), &MainWindow::onFontName);
        (*item)->setToolTip(QLatin1String(hint));
    }

    themeBlackCatAction =
        addTagged(this, "themeBlackCatAction", QStringLiteral("black cat"), 1, &MainWindow::onColorTheme);
    themeWhiteFluffyAction =
        addTagged(this, "themeWhiteFluffyAction", QStringLiteral("white fluffy"), 2, &MainWindow::onColorTheme);
    themeOrangeZemboAction =
        addTagged(this, "themeOrangeZemboAction", QStringLiteral("orange zembo"), 3, &MainWindow::onColorTheme);

    alwaysOnTopAction = addCommand(this, "alwaysOnTopAction", QStringLiteral("always on top"),
                                   &MainWindow::onAlwaysOnTop, Marks::byHandler);
    // Wayland has no protocol for it; the stored setting stays as it is.
    if (onWayland()) {
        alwaysOnTopAction->setEnabled(false);
        alwaysOnTopAction->setToolTip(QStringLiteral("Wayland lets no program keep its window above the others"));
    }
    saveWorkspaceAction = addCommand(this, "saveWorkspaceAction", QStringLiteral("save workspace"),
                                     &MainWindow::onSaveWorkspace, Marks::byHandler);
    saveWorkspaceAction->setChecked(true);
    decimalPlacesAction = addTagged(this, "decimalPlacesAction", QStringLiteral("decimal places"), decimalPlaces,
                                    &MainWindow::onDecimalPlaces);
    limitToOneInstanceAction = addCommand(this, "limitToOneInstanceAction", QStringLiteral("limit to one instance"),
                                          &MainWindow::onLimitToOneInstance, Marks::byHandler);
    limitToOneInstanceAction->setChecked(true);

    copyAnswerAction = addCommand(this, "copyAnswerAction", QStringLiteral("copy answer"), &MainWindow::onCopyAnswer);
    copyAnswerAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    aboutAction = addCommand(this, "aboutAction", QStringLiteral("about"), &MainWindow::onAbout);

    // The shortcuts act while the pad has the focus, and only then.
    for (QAction* action : {clearScreenAction, clearVariablesAction, toggleFunctionListAction, copyAnswerAction}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        pad->addAction(action);
    }

    for (QWidget* control :
         {static_cast<QWidget*>(pad), static_cast<QWidget*>(statusBar), static_cast<QWidget*>(variablesBar)}) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& position) { showCommandMenu(control, position); });
    }

    // The window manager's own menu has no room for our item: Alt+Space opens ours.
    auto* open = new QAction(this);
    open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    open->setShortcutContext(Qt::WindowShortcut);
    connect(open, &QAction::triggered, this, [this] {
        makeMenus();
        systemMenu->popup(mapToGlobal(QPoint(0, 0)));
    });
    addAction(open);
    updateFunctionListCaption();
}

void MainWindow::makeMenus()
{
    if (commandMenu) return;
    // Nothing of a menu is needed before it is first shown: starting makes none.
    commandMenu = new QMenu(this);
    commandMenu->setObjectName(QStringLiteral("commandMenu"));
    commandMenu->addActions({clearScreenAction, clearVariablesAction, toggleFunctionListAction, assignVariablesAction});
    settingsMenu = addSubmenu(commandMenu, "settingsMenu", QStringLiteral("settings"));
    resetCursorMenu = addSubmenu(settingsMenu, "resetCursorMenu", QStringLiteral("reset cursor to"),
                                 {resetToExpressionEndAction, resetToAnswerEndAction, resetToLineAfterAnswerAction});
    fontMenu = addSubmenu(settingsMenu, "fontMenu", QStringLiteral("font"));
    fontSizeMenu = addSubmenu(fontMenu, "fontSizeMenu", QStringLiteral("size"),
                              {fontSize6Action, fontSize8Action, fontSize10Action, fontSize12Action, fontSize14Action,
                               fontSize18Action, fontSize20Action, fontSize24Action});
    fontNameMenu = addSubmenu(fontMenu, "fontNameMenu", QStringLiteral("name"),
                              {fontArialAction, fontSystemAction, fontTahomaAction, fontVerdanaAction});
    colorThemesMenu = addSubmenu(settingsMenu, "colorThemesMenu", QStringLiteral("color themes"),
                                 {themeBlackCatAction, themeWhiteFluffyAction, themeOrangeZemboAction});
    displayMenu = addSubmenu(settingsMenu, "displayMenu", QStringLiteral("display"),
                             {alwaysOnTopAction, saveWorkspaceAction, decimalPlacesAction});
    // The hint says why "always on top" is off on Wayland.
    if (onWayland()) displayMenu->setToolTipsVisible(true);
    settingsMenu->addAction(limitToOneInstanceAction);
    commandMenu->addActions({recalculateAction, copyAnswerAction, aboutAction});
    createSystemMenu();
    createFunctionPopupMenu();
}

void MainWindow::showCommandMenu(QWidget* control, const QPoint& position)
{
    makeMenus();
    // The pad reports positions in its viewport.
    QWidget* origin = control == pad ? pad->viewport() : control;
    commandMenu->popup(origin->mapToGlobal(position));
}

void MainWindow::createSystemMenu()
{
    systemMenu = new QMenu(this);
    systemMenu->setObjectName(QStringLiteral("systemMenu"));
    const std::array<std::pair<const char*, int>, 4> commands{{
        {"Restore", restoreCommand},
        {"Minimize", minimizeCommand},
        {"Maximize", maximizeCommand},
        {"Close", closeCommand},
    }};
    for (const auto& [caption, command] : commands) {
        QAction* action = systemMenu->addAction(QLatin1String(caption));
        action->setData(command);
    }
    systemMenu->addSeparator();
    systemMenu->addAction(QStringLiteral("Toggle Function List"))->setData(toggleFunctionListCommand);
    connect(systemMenu, &QMenu::triggered, this,
            [this](QAction* action) { platform::RunGuarded(this, [&] { onSystemCommand(action->data().toInt()); }); });
    connect(systemMenu, &QMenu::aboutToShow, this, [this] {
        const bool normal = !isMaximized() && !isMinimized();
        for (QAction* action : systemMenu->actions()) {
            const int command = action->data().toInt();
            if (command == restoreCommand) action->setEnabled(!normal);
            else if (command == maximizeCommand) action->setEnabled(!isMaximized());
        }
    });
}

void MainWindow::onSystemCommand(int command)
{
    switch (command) {
    case toggleFunctionListCommand: onToggleFunctionList(this); break;
    case restoreCommand: showNormal(); break;
    case minimizeCommand: showMinimized(); break;
    case maximizeCommand: showMaximized(); break;
    case closeCommand: close(); break;
    default: break;
    }
}

bool MainWindow::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        platform::RunGuarded(this, [this] { updateStaysOnTop(); });
    return handled;
}

void MainWindow::updateStaysOnTop()
{
    if (QApplication::focusWidget() == this) return;
    QWidget* active = QApplication::activeWindow();
    // The about dialog stays above every window, whatever "always on top" says.
    if (active && active == aboutDialog) return;
    setStaysOnTop(active ? active : this, alwaysOnTopAction->isChecked() && alwaysOnTopAction->isEnabled());
}

void MainWindow::onClearScreen(QObject*)
{
    // An edit of the pad like any other: Ctrl+Z brings the text back.
    pad->EraseText();
}

void MainWindow::onClearVariables(QObject*)
{
    MathExpression::ResetVars();
    updateVariablesBar();
    statusBar->setPanelText(QStringLiteral("<ok> cleared variables"));
}

void MainWindow::onAssignVariables(QObject*)
{
    QString text = pad->textCursor().selectedText();
    if (text.isEmpty()) return;
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text += QLatin1String("\r\n");
    const QLatin1String lineBreak("\r\n");
    for (qsizetype end = text.indexOf(lineBreak); end >= 0; end = text.indexOf(lineBreak)) {
        const QString line = text.left(end);
        const zembo::Extended value = zembo::TextToFloat(line.mid(2).toLatin1().toStdString());
        MathExpression::AssignVariable(line.left(1).toLatin1().toStdString(), value);
        text.remove(0, end + lineBreak.size());
    }
    updateVariablesBar();
}

void MainWindow::onResetCursorTo(QObject* sender)
{
    for (QAction* item : {resetToExpressionEndAction, resetToAnswerEndAction, resetToLineAfterAnswerAction})
        item->setChecked(item == sender);
    resetType = tagOf(sender);
}

void MainWindow::applyPadDesignFont()
{
    // Nothing else gives the pad a font: once either font is on, it stays.
    if (!pad->testAttribute(Qt::WA_SetFont)) pad->setFont(padDesignFont);
}

void MainWindow::applyPadFont(const QFont& font)
{
    pad->setFont(font);
    // Text that carries a font of its own would keep it: drop that, so the pad's
    // font shows everywhere while colour and boldness stay as they are.
    reformatText(pad->document(), [](const QTextCharFormat& format) -> std::optional<QTextCharFormat> {
        for (int property : ownFontProperties) {
            if (format.hasProperty(property)) return withoutOwnFont(format);
        }
        return std::nullopt;
    });
    if (!pad->textCursor().hasSelection()) pad->setCurrentCharFormat(withoutOwnFont(pad->currentCharFormat()));
    pad->viewport()->update();
}

void MainWindow::onFontSize(QObject* sender)
{
    QFont font = pad->font();
    font.setPointSize(tagOf(sender));
    applyPadFont(font);
}

void MainWindow::onFontName(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item) return;
    // The hint carries the font's name; the caption is only the menu text.
    const QString name = item->toolTip();
    const QString family = zembo::ScreenFamily(name);
    QFont font = pad->font();
    font.setFamily(family);
    applyPadFont(font);
    padFontName = name;
    QFont listFont = functionList->font();
    listFont.setFamily(family);
    functionList->setFont(listFont);
}

void MainWindow::onColorTheme(QObject* sender)
{
    const int tag = tagOf(sender);
    if (tag < 1 || tag > int(themes.size())) return;
    const Theme& theme = themes[tag - 1];
    // What is in the pad takes the new colour of its role.
    const std::array<std::pair<platform::ColorRef, platform::ColorRef>, 3> roles{
        {{textColor, theme.text}, {answerColor, theme.answer}, {functionNameColor, theme.functionName}}};
    const QColor plainText = pad->palette().color(QPalette::Text);
    reformatText(pad->document(), [&](QTextCharFormat format) -> std::optional<QTextCharFormat> {
        const platform::ColorRef color = platform::FromQColor(
            format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : plainText);
        for (const auto& [oldColor, newColor] : roles) {
            if (color == oldColor) {
                format.setForeground(platform::ToQColor(newColor));
                return format;
            }
        }
        return std::nullopt;
    });

    padColor = theme.pad;
    textColor = theme.text;
    answerColor = theme.answer;
    functionNameColor = theme.functionName;
    applyPadColors();
    giveEmptyLinesTheTypedLook();
    pad->viewport()->update();
}

void MainWindow::onAlwaysOnTop(QObject*)
{
    alwaysOnTopAction->setChecked(!alwaysOnTopAction->isChecked());
    // Everything is saved and read back at once; the stacking follows at the next
    // activation change. A save that fails stops here: reading back would replace
    // the pad with what the files still hold.
    saveSettings();
    loadSettings();
}

void MainWindow::onSaveWorkspace(QObject*) { saveWorkspaceAction->setChecked(!saveWorkspaceAction->isChecked()); }

void MainWindow::setDecimalPlaces(int places)
{
    decimalPlaces = places;
    decimalPlacesAction->setData(places);
}

void MainWindow::onDecimalPlaces(QObject*)
{
    // A topmost window would stand in front of its own dialog.
    if (alwaysOnTopAction->isChecked()) setStaysOnTop(this, false);
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("decimalPlacesDialog"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QStringLiteral("Decimal Places"));
    dialog.setLabelText(
        QStringLiteral("Please specify the number of decimal places (1-10) to use when displaying results:"));
    dialog.setTextValue(QString::number(decimalPlaces));
    if (dialog.exec() != QDialog::Accepted) return;
    setDecimalPlaces(decimalPlacesFromEntry(dialog.textValue()));
    pad->viewport()->update();
}

void MainWindow::onLimitToOneInstance(QObject*)
{
    limitToOneInstanceAction->setChecked(!limitToOneInstanceAction->isChecked());
    saveImmediateSettings();
}

QString MainWindow::answerAtCaret() const
{
    // An answer is a blank and the text behind it in the answer colour; what was
    // typed behind it is not part of it.
    for (int line = pad->LineFromChar(-1); line >= 0; --line) {
        const QString text = pad->LineText(line);
        const int start = pad->LineIndex(line);
        if (!text.startsWith(QLatin1Char(' ')) || pad->CharColor(start) != answerColor) continue;
        int end = 1;
        while (end < text.size() && pad->CharColor(start + end) == answerColor) ++end;
        if (end > 1) return text.mid(1, end - 1);
    }
    return {};
}

void MainWindow::onCopyAnswer(QObject*)
{
    const QString answer = answerAtCaret();
    if (!answer.isEmpty()) QGuiApplication::clipboard()->setText(answer);
}

void MainWindow::onAbout(QObject*)
{
    if (!aboutDialog && makeAboutDialog) aboutDialog = makeAboutDialog();
    if (!aboutDialog) return;
    aboutDialog->show();
    aboutDialog->raise();
    aboutDialog->activateWindow();
}
