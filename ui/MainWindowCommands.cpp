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

// The four colours of a theme are told apart by their position alone, so a change to the order in
// PadColors must be followed here. Black cat has no list of its own: it takes the colours a fresh
// WindowState starts with, as does a value outside the enum.
PadColors themeColors(ColorTheme theme)
{
    switch (theme) {
    case ColorTheme::WhiteFluffy:
        return {QColor(0xFF, 0xFF, 0xFF), QColor(0x00, 0x00, 0x00), QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0)};
    case ColorTheme::OrangeZembo:
        return {QColor(0xFF, 0x99, 0x00), QColor(0x00, 0x00, 0x00), QColor(0x66, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF)};
    case ColorTheme::BlackCat: break;
    }
    return WindowState().colors;
}

// The system commands of the window's own system menu, by their usual numbers.
constexpr int minimizeCommand = 0xF020;
constexpr int maximizeCommand = 0xF030;
constexpr int closeCommand = 0xF060;
constexpr int restoreCommand = 0xF120;

constexpr int defaultDecimalPlaces = 10;

using Handler = void (MainWindow::*)(QObject*);

// Menu items whose mark shows the window's state: the command sets it.
enum class Marks { none, byHandler };

// The items exist from the start (their shortcuts and check marks are live); the menus
// that show them are made on their first popup.
QAction* addCommand(MainWindow* form, const char* name, const QString& caption, std::function<void(QAction*)> run,
                    Marks marks = Marks::none)
{
    // The form is the action's parent and also the context of the connection below, so the action
    // goes with the form and run is not called after that.
    auto* action = new QAction(caption, form);
    action->setObjectName(QLatin1String(name));
    if (marks == Marks::byHandler) action->setCheckable(true);
    // The signal is triggered, not toggled: setChecked emits toggled alone, so showSwitches can
    // set marks from the state without running a command again.
    QObject::connect(action, &QAction::triggered, form, [form, action, run = std::move(run), marks] {
        // A checkable item has flipped its mark already; the command decides it.
        if (marks == Marks::byHandler) action->setChecked(!action->isChecked());
        // A command may throw, as saveSettings does when a write fails. The guard stops the
        // exception here, before it would pass through Qt's signal delivery.
        platform::runGuarded(form, [&] { run(action); });
    });
    return action;
}

// Wraps a member function for the overload above. The handler receives the action itself as its
// sender, which is how onFontSize gets at the tag.
QAction* addCommand(MainWindow* form, const char* name, const QString& caption, Handler handler,
                    Marks marks = Marks::none)
{
    return addCommand(
        form, name, caption, [form, handler](QAction* action) { (form->*handler)(action); }, marks);
}

// The tag travels in the action's data, where tagOf reads it back; one handler can thus serve a
// whole row of items.
QAction* addTagged(MainWindow* form, const char* name, const QString& caption, int tag, Handler handler,
                   Marks marks = Marks::none)
{
    QAction* action = addCommand(form, name, caption, handler, marks);
    action->setData(tag);
    return action;
}

// The new menu belongs to its parent menu, but addActions takes no ownership: the items stay the
// window's, and their marks and enabled state are the same wherever they are shown.
QMenu* addSubmenu(QMenu* parent, const char* name, const QString& caption, const QList<QAction*>& items = {})
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    menu->addActions(items);
    return menu;
}

// The prefix test also covers platform plugins with a longer name, such as "wayland-egl".
bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

// Gives 0 for a null sender, for an object that is no action and for an action without a number.
int tagOf(QObject* sender)
{
    auto* action = qobject_cast<QAction*>(sender);
    return action ? action->data().toInt() : 0;
}

// The stays-on-top state of a shown window, changed on its native window so
// that it is not re-created (which would hide and show it again).
void setStaysOnTop(QWidget* window, bool onTop)
{
    // A widget has no native window before it is first created on screen; there is nothing to
    // change until then.
    QWindow* native = window ? window->windowHandle() : nullptr;
    if (!native) return;
    Qt::WindowFlags flags = native->flags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    // Activation changes lead here again and again, mostly with the flag as it was; the comparison
    // spares the window system those requests.
    if (flags != native->flags()) native->setFlags(flags);
}

// A whole number from 1 to 10; anything else gives the default.
int decimalPlacesFromEntry(const QString& entry)
{
    // Blanks around the number are allowed: " 3 " gives 3. "0", "11", "2.5" and an empty entry all
    // give the default of 10, not the value used before.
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
    // The runs are collected first and changed afterwards, because setting a format can split or
    // join fragments under the iterator. The stored positions stay right, as a change of format
    // moves no text.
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
        // This replaces the format as a whole instead of merging it, so change must return a
        // complete format. A merge could not take a property away, which withoutOwnFont depends
        // on.
        cursor.setCharFormat(span.format);
    }
    cursor.endEditBlock();
}

// The properties that fix a run's family or size. Weight, italics and colour are left out on
// purpose of the list's use: applyPadFont has to leave them on the text.
constexpr std::array ownFontProperties{QTextFormat::FontFamilies, QTextFormat::FontFamily, QTextFormat::FontPointSize,
                                       QTextFormat::FontPixelSize, QTextFormat::FontSizeAdjustment};

QTextCharFormat withoutOwnFont(QTextCharFormat format)
{
    for (int property : ownFontProperties) format.clearProperty(property);
    return format;
}

} // namespace

// Makes the commands and their shortcuts but no menu; makeMenus later puts these same actions into
// the menus. The pad and both bars must exist by now, so the constructor calls createControls
// first.
void MainWindow::createCommandMenu()
{
    commands.clearScreen =
        addCommand(this, "clearScreenAction", QStringLiteral("clear screen"), &MainWindow::onClearScreen);
    commands.clearScreen->setShortcut(QKeySequence(Qt::Key_Escape));
    commands.clearVariables =
        addCommand(this, "clearVariablesAction", QStringLiteral("clear variables"), &MainWindow::onClearVariables);
    commands.clearVariables->setShortcut(QKeySequence(Qt::Key_F1));
    commands.toggleFunctionList = addCommand(this, "toggleFunctionListAction", QStringLiteral("show function list"),
                                             &MainWindow::onToggleFunctionList);
    commands.toggleFunctionList->setShortcut(QKeySequence(Qt::Key_F10));
    commands.assignVariables =
        addCommand(this, "assignVariablesAction", QStringLiteral("assign variables"), &MainWindow::onAssignVariables);
    commands.assignVariables->setVisible(false);

    // The three reset items differ just in the value they store. Their marks act as a group
    // because showSwitches sets all three from the state.
    const auto resetItem = [this](const char* name, const char* caption, CaretReset reset) {
        return addCommand(
            this, name, QLatin1String(caption), [this, reset](QAction*) { setCaretReset(reset); }, Marks::byHandler);
    };
    commands.resetToExpressionEnd =
        resetItem("resetToExpressionEndAction", "end of expression", CaretReset::ExpressionEnd);
    commands.resetToAnswerEnd = resetItem("resetToAnswerEndAction", "end of answer", CaretReset::AnswerEnd);
    commands.resetToLineAfterAnswer =
        resetItem("resetToLineAfterAnswerAction", "line after answer", CaretReset::LineAfterAnswer);

    // Each entry pairs the address of a field with its size in points, so the loop can fill the
    // field and tag the action in one go: 6 gives the action "fontSize6Action" with caption "6"
    // and tag 6.
    const std::array<std::pair<QAction**, int>, 8> sizes{{
        {&commands.fontSize6, 6},
        {&commands.fontSize8, 8},
        {&commands.fontSize10, 10},
        {&commands.fontSize12, 12},
        {&commands.fontSize14, 14},
        {&commands.fontSize18, 18},
        {&commands.fontSize20, 20},
        {&commands.fontSize24, 24},
    }};
    for (const auto& [item, points] : sizes) {
        // The bytes need a named owner: constData points into them, and they must last through the
        // call.
        const QByteArray name = "fontSize" + QByteArray::number(points) + "Action";
        *item = addTagged(this, name.constData(), QString::number(points), points, &MainWindow::onFontSize);
    }
    // The third text is the caption; the fourth is the font name handed to setPadFontName and kept
    // in the state.
    const std::array<std::tuple<QAction**, const char*, const char*, const char*>, 4> names{{
        {&commands.fontArial, "fontArialAction", "arial", "Arial"},
        {&commands.fontSystem, "fontSystemAction", "system", "System"},
        {&commands.fontTahoma, "fontTahomaAction", "tahoma", "Tahoma"},
        {&commands.fontVerdana, "fontVerdanaAction", "verdana", "Verdana"},
    }};
    // The lambda outlives this loop. Its QLatin1String merely points at the characters, which
    // works because they are string literals and last as long as the program.
    for (const auto& [item, name, caption, fontName] : names) {
        *item = addCommand(this, name, QLatin1String(caption),
                           [this, fontName = QLatin1String(fontName)](QAction*) { setPadFontName(fontName); });
    }

    // Themes carry no check mark: applyColorTheme stores the colours, not which theme they came
    // from.
    const auto themeItem = [this](const char* name, const char* caption, ColorTheme theme) {
        return addCommand(this, name, QLatin1String(caption), [this, theme](QAction*) { applyColorTheme(theme); });
    };
    commands.themeBlackCat = themeItem("themeBlackCatAction", "black cat", ColorTheme::BlackCat);
    commands.themeWhiteFluffy = themeItem("themeWhiteFluffyAction", "white fluffy", ColorTheme::WhiteFluffy);
    commands.themeOrangeZembo = themeItem("themeOrangeZemboAction", "orange zembo", ColorTheme::OrangeZembo);

    commands.alwaysOnTop = addCommand(this, "alwaysOnTopAction", QStringLiteral("always on top"),
                                      &MainWindow::onAlwaysOnTop, Marks::byHandler);
    // Wayland has no protocol for it; the stored setting stays as it is.
    if (onWayland()) {
        // More than looks: updateStaysOnTop also asks whether this action is enabled, so a stored
        // "on" has no effect on Wayland.
        commands.alwaysOnTop->setEnabled(false);
        commands.alwaysOnTop->setToolTip(QStringLiteral("Wayland lets no program keep its window above the others"));
    }
    commands.saveWorkspace = addCommand(this, "saveWorkspaceAction", QStringLiteral("save workspace"),
                                        &MainWindow::onSaveWorkspace, Marks::byHandler);
    commands.decimalPlaces =
        addCommand(this, "decimalPlacesAction", QStringLiteral("decimal places"), &MainWindow::onDecimalPlaces);
    commands.limitToOneInstance = addCommand(this, "limitToOneInstanceAction", QStringLiteral("limit to one instance"),
                                             &MainWindow::onLimitToOneInstance, Marks::byHandler);
    // Every checkable command must have been made before this call, since showSwitches sets the
    // marks of all of them.
    showSwitches();

    commands.copyAnswer =
        addCommand(this, "copyAnswerAction", QStringLiteral("copy answer"), &MainWindow::onCopyAnswer);
    commands.copyAnswer->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    commands.about = addCommand(this, "aboutAction", QStringLiteral("about"), &MainWindow::onAbout);

    // The shortcuts act while the pad has the focus, and only then.
    for (QAction* action :
         {commands.clearScreen, commands.clearVariables, commands.toggleFunctionList, commands.copyAnswer}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        // A shortcut with widget context listens on the widgets its action was added to. Being a
        // child of the window is not enough, so without this line the keys would do nothing in the
        // pad.
        widgets.pad->addAction(action);
    }

    for (QWidget* control : {static_cast<QWidget*>(widgets.pad), static_cast<QWidget*>(widgets.statusBar),
                             static_cast<QWidget*>(widgets.variablesBar)}) {
        // With this policy the control emits customContextMenuRequested instead of opening a menu
        // of its own, such as the editing menu of a text field.
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& position) { showCommandMenu(control, position); });
    }

    // The window manager's own menu has no room for our item: Alt+Space opens ours.
    auto* open = new QAction(this);
    open->setObjectName(QStringLiteral("openSystemMenuAction"));
    open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    // Unlike the pad's shortcuts this one works wherever the focus is within the window.
    open->setShortcutContext(Qt::WindowShortcut);
    connect(open, &QAction::triggered, this, [this] {
        makeMenus();
        menus.system->popup(mapToGlobal(QPoint(0, 0)));
    });
    // The action sits in no menu; adding it to the window is what brings its shortcut to life.
    addAction(open);
    // Needs the toggle command made above, whose caption depends on whether the panel is open.
    updateFunctionListCaption();
}

void MainWindow::makeMenus()
{
    // The command menu stands for all of them: one call makes the whole set, so a single pointer
    // tells whether the work is done.
    if (menus.command) return;
    // Nothing of a menu is needed before it is first shown: starting makes none.
    menus.command = new QMenu(this);
    menus.command->setObjectName(QStringLiteral("commandMenu"));
    menus.command->addActions(
        {commands.clearScreen, commands.clearVariables, commands.toggleFunctionList, commands.assignVariables});
    // Items appear in the order they are added, so this submenu lands between "assign variables"
    // and the entries added near the end.
    menus.settings = addSubmenu(menus.command, "settingsMenu", QStringLiteral("settings"));
    menus.resetCursor =
        addSubmenu(menus.settings, "resetCursorMenu", QStringLiteral("reset cursor to"),
                   {commands.resetToExpressionEnd, commands.resetToAnswerEnd, commands.resetToLineAfterAnswer});
    menus.font = addSubmenu(menus.settings, "fontMenu", QStringLiteral("font"));
    menus.fontSize = addSubmenu(menus.font, "fontSizeMenu", QStringLiteral("size"),
                                {commands.fontSize6, commands.fontSize8, commands.fontSize10, commands.fontSize12,
                                 commands.fontSize14, commands.fontSize18, commands.fontSize20, commands.fontSize24});
    menus.fontName = addSubmenu(menus.font, "fontNameMenu", QStringLiteral("name"),
                                {commands.fontArial, commands.fontSystem, commands.fontTahoma, commands.fontVerdana});
    menus.colorThemes = addSubmenu(menus.settings, "colorThemesMenu", QStringLiteral("color themes"),
                                   {commands.themeBlackCat, commands.themeWhiteFluffy, commands.themeOrangeZembo});
    menus.display = addSubmenu(menus.settings, "displayMenu", QStringLiteral("display"),
                               {commands.alwaysOnTop, commands.saveWorkspace, commands.decimalPlaces});
    // The hint says why "always on top" is off on Wayland.
    if (onWayland()) menus.display->setToolTipsVisible(true);
    menus.settings->addAction(commands.limitToOneInstance);
    // The recalculate command is made by createRecalculateCommand, which the constructor calls
    // after createCommandMenu. Building the menus this late is what lets it be listed here.
    menus.command->addActions({commands.recalculate, commands.copyAnswer, commands.about});
    createSystemMenu();
    createFunctionPopupMenu();
}

void MainWindow::showCommandMenu(QWidget* control, const QPoint& position)
{
    makeMenus();
    // The pad reports positions in its viewport.
    QWidget* origin = control == widgets.pad ? widgets.pad->viewport() : control;
    // Shift+F10 passes the caret's rectangle, which is in viewport coordinates too, so both ways
    // into the menu share this mapping. popup returns at once and does not wait for a choice.
    menus.command->popup(origin->mapToGlobal(position));
}

void MainWindow::createSystemMenu()
{
    menus.system = new QMenu(this);
    menus.system->setObjectName(QStringLiteral("systemMenu"));
    // This local table hides the member of the same name for the rest of the method. Each number
    // goes into its action's data and comes back through the triggered signal.
    const std::array<std::tuple<const char*, const char*, int>, 5> commands{{
        {"restoreAction", "Restore", restoreCommand},
        {"minimizeAction", "Minimize", minimizeCommand},
        {"maximizeAction", "Maximize", maximizeCommand},
        {"closeAction", "Close", closeCommand},
        {"systemToggleFunctionListAction", "Toggle Function List", toggleFunctionListCommand},
    }};
    for (const auto& [name, caption, command] : commands) {
        if (command == toggleFunctionListCommand) menus.system->addSeparator();
        QAction* action = menus.system->addAction(QLatin1String(caption));
        action->setObjectName(QLatin1String(name));
        action->setData(command);
    }
    // One connection on the menu serves all its items; the number in the data tells them apart.
    connect(menus.system, &QMenu::triggered, this,
            [this](QAction* action) { platform::runGuarded(this, [&] { onSystemCommand(action->data().toInt()); }); });
    connect(menus.system, &QMenu::aboutToShow, this, [this] {
        // Read at each opening, because the window manager can change the window's state without
        // this menu. Restore is enabled while the window is maximized or minimized, Maximize while
        // it is not maximized. The separator's empty data reads as 0, matches neither command and
        // is left alone.
        const bool normal = !isMaximized() && !isMinimized();
        for (QAction* action : menus.system->actions()) {
            const int command = action->data().toInt();
            if (command == restoreCommand) action->setEnabled(!normal);
            else if (command == maximizeCommand) action->setEnabled(!isMaximized());
        }
    });
}

// Numbers that are not listed here are ignored.
void MainWindow::onSystemCommand(int command)
{
    switch (command) {
    case toggleFunctionListCommand: onToggleFunctionList(this); break;
    case restoreCommand: showNormal(); break;
    case minimizeCommand: showMinimized(); break;
    case maximizeCommand: showMaximized(); break;
    // Goes through closeEvent, so a failed save can still keep the window open.
    case closeCommand: close(); break;
    default: break;
    }
}

bool MainWindow::event(QEvent* event)
{
    // The base class handles the event first and its verdict is returned unchanged; the stacking
    // is an addition, not a replacement.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        platform::runGuarded(this, [this] { updateStaysOnTop(); });
    return handled;
}

// Works on the program's active window, which may be a dialog, and on this window when none of the
// program's is active. Nothing changes while the focus is on the window itself and not on a
// control in it.
void MainWindow::updateStaysOnTop()
{
    if (QApplication::focusWidget() == this) return;
    QWidget* active = QApplication::activeWindow();
    // The about dialog stays above every window, whatever "always on top" says.
    if (active && active == aboutDialog) return;
    setStaysOnTop(active ? active : this, windowState.alwaysOnTop && commands.alwaysOnTop->isEnabled());
}

void MainWindow::onClearScreen(QObject*)
{
    // An edit of the pad like any other: Ctrl+Z brings the text back.
    widgets.pad->eraseText();
}

void MainWindow::onClearVariables(QObject*)
{
    // The engine is cleared before the bar is updated, because the bar shows the engine's values.
    MathExpression::resetVars();
    updateVariablesBar();
    widgets.statusBar->setPanelText(QStringLiteral("<ok> cleared variables"));
}

// Reads the selected lines as a letter, one skipped character and a number. For "A=5" above
// "B=2.5" the text becomes "A=5\r\nB=2.5\r\n"; the first pass finds the break at 3, gives A the
// value 5 and removes five characters, which leaves "B=2.5\r\n" for the next.
void MainWindow::onAssignVariables(QObject*)
{
    QString text = widgets.pad->textCursor().selectedText();
    if (text.isEmpty()) return;
    // Qt separates the lines of a selection with U+2029, which the loop below would not find. The
    // break added at the end closes the last line, which would be left out otherwise.
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text += QLatin1String("\r\n");
    const QLatin1String lineBreak("\r\n");
    for (qsizetype end = text.indexOf(lineBreak); end >= 0; end = text.indexOf(lineBreak)) {
        const QString line = text.left(end);
        const zembo::Extended value = zembo::textToFloat(line.mid(2).toLatin1().toStdString());
        MathExpression::assignVariable(line.left(1).toLatin1().toStdString(), value);
        text.remove(0, end + lineBreak.size());
    }
    updateVariablesBar();
}

void MainWindow::setCaretReset(CaretReset reset)
{
    windowState.caretReset = reset;
    showSwitches();
}

void MainWindow::showSwitches()
{
    // A stored reset outside the items' leaves their marks as they are.
    const std::array<std::pair<QAction*, CaretReset>, 3> resets{{
        {commands.resetToExpressionEnd, CaretReset::ExpressionEnd},
        {commands.resetToAnswerEnd, CaretReset::AnswerEnd},
        {commands.resetToLineAfterAnswer, CaretReset::LineAfterAnswer},
    }};
    if (std::any_of(resets.begin(), resets.end(),
                    [this](const auto& item) { return item.second == windowState.caretReset; }))
        for (const auto& [item, reset] : resets) item->setChecked(reset == windowState.caretReset);
    commands.alwaysOnTop->setChecked(windowState.alwaysOnTop);
    commands.saveWorkspace->setChecked(windowState.saveWorkspace);
    commands.limitToOneInstance->setChecked(windowState.limitToOneInstance);
}

// The attribute is Qt's own record that a widget was given a font, so it does not matter whether
// the stored font or this one comes first.
void MainWindow::applyPadDesignFont()
{
    // Nothing else gives the pad a font: once either font is on, it stays.
    if (!widgets.pad->testAttribute(Qt::WA_SetFont)) widgets.pad->setFont(padDesignFont);
}

void MainWindow::applyPadFont(const QFont& font)
{
    widgets.pad->setFont(font);
    // Text that carries a font of its own would keep it: drop that, so the pad's
    // font shows everywhere while colour and boldness stay as they are.
    reformatText(widgets.pad->document(), [](const QTextCharFormat& format) -> std::optional<QTextCharFormat> {
        // A run without any of these properties already follows the pad's font. It gives no format
        // back, so reformatText leaves it alone, and a pad without such runs is not edited at all.
        for (int property : ownFontProperties) {
            if (format.hasProperty(property)) return withoutOwnFont(format);
        }
        return std::nullopt;
    });
    // The next typed character takes the current format, so its own font has to go as well. With a
    // selection this call would restyle the selected text in a single format and wipe out its
    // differing colours, so it is left out then.
    if (!widgets.pad->textCursor().hasSelection())
        widgets.pad->setCurrentCharFormat(withoutOwnFont(widgets.pad->currentCharFormat()));
    widgets.pad->viewport()->update();
}

void MainWindow::onFontSize(QObject* sender)
{
    // Starts from a copy of the pad's font, so family and style stay and the size alone changes.
    // The function list keeps its size.
    QFont font = widgets.pad->font();
    font.setPointSize(tagOf(sender));
    applyPadFont(font);
}

void MainWindow::setPadFontName(const QString& name)
{
    const QString family = zembo::screenFamily(name);
    QFont font = widgets.pad->font();
    font.setFamily(family);
    applyPadFont(font);
    // The state keeps the name that was asked for, not the family found for the screen. Where
    // screenFamily had to substitute another family, the settings still hold the user's choice.
    windowState.padFontName = name;
    // Changes the family on a copy of the list's own font, so the list does not take over the
    // pad's size.
    QFont listFont = widgets.functionList->font();
    listFont.setFamily(family);
    widgets.functionList->setFont(listFont);
}

// Text carries colours, not roles, so the role of a run is worked out by comparing its colour with
// the old theme's. That is why the state may take the new colours only after the recolouring.
void MainWindow::applyColorTheme(ColorTheme theme)
{
    const PadColors colors = themeColors(theme);
    // What is in the pad takes the new colour of its role.
    const std::array<std::pair<QColor, QColor>, 3> roles{{{windowState.colors.text, colors.text},
                                                          {windowState.colors.answer, colors.answer},
                                                          {windowState.colors.functionName, colors.functionName}}};
    // Runs without a colour of their own are drawn in the palette's text colour. It is read here,
    // before applyPadColors brings in the new theme.
    const QColor plainText = widgets.pad->palette().color(QPalette::Text);
    reformatText(widgets.pad->document(), [&](QTextCharFormat format) -> std::optional<QTextCharFormat> {
        const QColor color = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : plainText;
        // The first match wins: where two roles share an old colour, text goes before answer and
        // answer before function name. Returning at once also keeps a run from being recoloured
        // twice when a new colour equals another role's old one.
        for (const auto& [oldColor, newColor] : roles) {
            if (sameColor(color, oldColor)) {
                format.setForeground(newColor);
                return format;
            }
        }
        // A colour that belongs to none of the three roles stays as it is.
        return std::nullopt;
    });

    windowState.colors = colors;
    applyPadColors();
    giveEmptyLinesTheTypedLook();
    widgets.pad->viewport()->update();
}

void MainWindow::onAlwaysOnTop(QObject*)
{
    windowState.alwaysOnTop = !windowState.alwaysOnTop;
    showSwitches();
    // Everything is saved and read back at once; the stacking follows at the next
    // activation change. A save that fails stops here: reading back would replace
    // the pad with what the files still hold.
    saveSettings();
    // Not reached when saveSettings throws: the exception goes to the guard in addCommand, while
    // the switch and its mark keep their new value.
    loadSettings();
}

void MainWindow::onSaveWorkspace(QObject*)
{
    // Changes the state and the mark; no file is written here, unlike in the two other switches.
    windowState.saveWorkspace = !windowState.saveWorkspace;
    showSwitches();
}

// Stores the number unchecked; the range of 1 to 10 is kept by decimalPlacesFromEntry on the way
// in.
void MainWindow::setDecimalPlaces(int places) { windowState.decimalPlaces = places; }

void MainWindow::onDecimalPlaces(QObject*)
{
    // A topmost window would stand in front of its own dialog.
    if (windowState.alwaysOnTop) setStaysOnTop(this, false);
    // The line above drops the flag of the native window, not the setting, so updateStaysOnTop can
    // bring it back at a later activation.
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("decimalPlacesDialog"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QStringLiteral("Decimal Places"));
    dialog.setLabelText(
        QStringLiteral("Please specify the number of decimal places (1-10) to use when displaying results:"));
    dialog.setTextValue(QString::number(windowState.decimalPlaces));
    // Cancelling leaves the number of places as it was.
    if (dialog.exec() != QDialog::Accepted) return;
    setDecimalPlaces(decimalPlacesFromEntry(dialog.textValue()));
    widgets.pad->viewport()->update();
}

void MainWindow::onLimitToOneInstance(QObject*)
{
    windowState.limitToOneInstance = !windowState.limitToOneInstance;
    showSwitches();
    // Written at once instead of waiting for the close.
    saveImmediateSettings();
}

QString MainWindow::answerAtCaret() const
{
    // An answer is a blank and the text behind it in the answer colour; what was
    // typed behind it is not part of it.
    const QColor& answer = windowState.colors.answer;
    for (int line = widgets.pad->lineFromChar(-1); line >= 0; --line) {
        const QString text = widgets.pad->lineText(line);
        const int start = widgets.pad->lineIndex(line);
        // Both signs are needed: a typed line can begin with a blank, and its colour is what tells
        // it from an answer.
        if (!text.startsWith(QLatin1Char(' ')) || !sameColor(widgets.pad->charColor(start), answer)) continue;
        // Counting starts behind the blank. In " 42 kg" with " 42" in the answer colour, end stops
        // at 3 and the result is the two characters "42".
        int end = 1;
        while (end < text.size() && sameColor(widgets.pad->charColor(start + end), answer)) ++end;
        // A blank with nothing in the answer colour behind it is no answer, and the search goes on
        // above.
        if (end > 1) return text.mid(1, end - 1);
    }
    return {};
}

void MainWindow::onCopyAnswer(QObject*)
{
    const QString answer = answerAtCaret();
    // Setting an empty text would wipe what the user had copied before.
    if (!answer.isEmpty()) QGuiApplication::clipboard()->setText(answer);
}

void MainWindow::onAbout(QObject*)
{
    // The factory runs on the first request and its dialog is kept for later ones. Without a
    // factory, or if it returns null, the command does nothing.
    if (!aboutDialog && makeAboutDialog) aboutDialog = makeAboutDialog();
    if (!aboutDialog) return;
    aboutDialog->show();
    // The dialog may be open already behind another window, where show alone would change nothing.
    aboutDialog->raise();
    aboutDialog->activateWindow();
}
