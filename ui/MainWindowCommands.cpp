// SPDX-License-Identifier: GPL-3.0-or-later
// The command menu, its commands, the window's system menu and its stacking.
#include "ui/MainWindow.h"

#include "engine/MathExpression.h"
#include "engine/NumberText.h"
#include "platform/HandlerGuard.h"
#include "platform/Profile.h"
#include "ui/ScreenFont.h"
#include "ui/FunctionListView.h"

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

constexpr TColor rgb(unsigned red, unsigned green, unsigned blue)
{
    return TColor(red | green << 8 | blue << 16);
}

struct Theme {
    TColor pad, text, answer, functionName;
};

// By the tag of the theme items.
constexpr std::array<Theme, 3> themes{{
    {rgb(0x00, 0x00, 0x00), rgb(0xFF, 0xFF, 0xFF), rgb(0xFF, 0xFF, 0x00), rgb(0xFF, 0x00, 0x00)},
    {rgb(0xFF, 0xFF, 0xFF), rgb(0x00, 0x00, 0x00), rgb(0x80, 0x80, 0x80), rgb(0xC0, 0xC0, 0xC0)},
    {rgb(0xFF, 0x99, 0x00), rgb(0x00, 0x00, 0x00), rgb(0x66, 0x00, 0x00), rgb(0xFF, 0xFF, 0xFF)},
}};

// The system commands of the window's own system menu, by their usual numbers.
constexpr int SC_MINIMIZE = 0xF020;
constexpr int SC_MAXIMIZE = 0xF030;
constexpr int SC_CLOSE = 0xF060;
constexpr int SC_RESTORE = 0xF120;

constexpr int defaultDecimalPlaces = 10;

using Handler = void (TForm1::*)(QObject*);

// Menu items whose handler sets the check mark itself.
enum class Marks { none, byHandler };

QAction* addCommand(TForm1* form, QMenu* menu, const char* name, const QString& caption, Handler handler,
                    Marks marks = Marks::none)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    if (marks == Marks::byHandler)
        action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, form, [form, action, handler, marks] {
        // A checkable item has flipped its mark already; the handler decides it.
        if (marks == Marks::byHandler)
            action->setChecked(!action->isChecked());
        platform::RunGuarded(form, [&] { (form->*handler)(action); });
    });
    return action;
}

QAction* addTagged(TForm1* form, QMenu* menu, const char* name, const QString& caption, int tag,
                   Handler handler, Marks marks = Marks::none)
{
    QAction* action = addCommand(form, menu, name, caption, handler, marks);
    action->setData(tag);
    return action;
}

QMenu* addSubmenu(QMenu* parent, const char* name, const QString& caption)
{
    QMenu* menu = parent->addMenu(caption);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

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
    if (!native)
        return;
    Qt::WindowFlags flags = native->flags();
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    if (flags != native->flags())
        native->setFlags(flags);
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
    if (spans.empty())
        return;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const Span& span : spans) {
        cursor.setPosition(span.start);
        cursor.setPosition(span.start + span.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(span.format);
    }
    cursor.endEditBlock();
}

constexpr std::array ownFontProperties{QTextFormat::FontFamilies, QTextFormat::FontFamily,
                                       QTextFormat::FontPointSize, QTextFormat::FontPixelSize,
                                       QTextFormat::FontSizeAdjustment};

QTextCharFormat withoutOwnFont(QTextCharFormat format)
{
    for (int property : ownFontProperties)
        format.clearProperty(property);
    return format;
}

} // namespace

void TForm1::createCommandMenu()
{
    commandMenu = new QMenu(this);
    commandMenu->setObjectName(QStringLiteral("commandMenu"));
    QMenu* top = commandMenu;

    clear1 = addCommand(this, top, "clear1", QStringLiteral("clear screen"), &TForm1::clear1Click);
    clear1->setShortcut(QKeySequence(Qt::Key_Escape));
    clearvariables1 = addCommand(this, top, "clearvariables1", QStringLiteral("clear variables"),
                                 &TForm1::clearvariables1Click);
    clearvariables1->setShortcut(QKeySequence(Qt::Key_F1));
    functionlist1 = addCommand(this, top, "functionlist1", QStringLiteral("show function list"),
                               &TForm1::functionlist1Click);
    functionlist1->setShortcut(QKeySequence(Qt::Key_F10));
    assignvariables1 = addCommand(this, top, "assignvariables1", QStringLiteral("assign variables"),
                                  &TForm1::assignvariables1Click);
    assignvariables1->setVisible(false);

    settings1 = addSubmenu(top, "settings1", QStringLiteral("settings"));
    resetcursorto1 = addSubmenu(settings1, "resetcursorto1", QStringLiteral("reset cursor to"));
    ResetToLine = addTagged(this, resetcursorto1, "ResetToLine", QStringLiteral("end of expression"), 1,
                            &TForm1::ResetToLineClick, Marks::byHandler);
    ResetToAnswer = addTagged(this, resetcursorto1, "ResetToAnswer", QStringLiteral("end of answer"), 2,
                              &TForm1::ResetToLineClick, Marks::byHandler);
    ResetToBlank = addTagged(this, resetcursorto1, "ResetToBlank", QStringLiteral("line after answer"), 3,
                             &TForm1::ResetToLineClick, Marks::byHandler);
    ResetToAnswer->setChecked(true);

    font1 = addSubmenu(settings1, "font1", QStringLiteral("font"));
    size1 = addSubmenu(font1, "size1", QStringLiteral("size"));
    const std::array<std::pair<QAction**, int>, 8> sizes{{
        {&N61, 6}, {&N81, 8}, {&N101, 10}, {&N121, 12}, {&N141, 14}, {&N181, 18}, {&N201, 20}, {&N241, 24},
    }};
    for (const auto& [item, points] : sizes) {
        const QByteArray name = "N" + QByteArray::number(points) + "1";
        *item = addTagged(this, size1, name.constData(), QString::number(points), points, &TForm1::FontSizeClick);
    }
    name1 = addSubmenu(font1, "name1", QStringLiteral("name"));
    const std::array<std::tuple<QAction**, const char*, const char*, const char*>, 4> names{{
        {&ariel1, "ariel1", "arial", "Arial"},
        {&system1, "system1", "system", "System"},
        {&tohoma1, "tohoma1", "tahoma", "Tahoma"},
        {&verdena1, "verdena1", "verdana", "Verdana"},
    }};
    for (const auto& [item, name, caption, hint] : names) {
        *item = addCommand(this, name1, name, QLatin1String(caption), &TForm1::fontNameClick);
        (*item)->setToolTip(QLatin1String(hint));
    }

    colors1 = addSubmenu(settings1, "colors1", QStringLiteral("color themes"));
    blacksiamese1 = addTagged(this, colors1, "blacksiamese1", QStringLiteral("black cat"), 1,
                              &TForm1::changeColorClick);
    orangezembo1 = addTagged(this, colors1, "orangezembo1", QStringLiteral("white fluffy"), 2,
                             &TForm1::changeColorClick);
    lily1 = addTagged(this, colors1, "lily1", QStringLiteral("orange zembo"), 3, &TForm1::changeColorClick);

    display1 = addSubmenu(settings1, "display1", QStringLiteral("display"));
    alwaysontop = addCommand(this, display1, "alwaysontop", QStringLiteral("always on top"),
                             &TForm1::alwaysontopClick, Marks::byHandler);
    // Wayland has no protocol for it; the stored setting stays as it is.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        alwaysontop->setEnabled(false);
        alwaysontop->setToolTip(QStringLiteral("Wayland lets no program keep its window above the others"));
        display1->setToolTipsVisible(true);
    }
    savework = addCommand(this, display1, "savework", QStringLiteral("save workspace"), &TForm1::saveworkClick,
                          Marks::byHandler);
    savework->setChecked(true);
    DecimalPlaces = addTagged(this, display1, "DecimalPlaces", QStringLiteral("decimal places"), decimalPlaces,
                              &TForm1::DecimalPlacesClick);
    oneinstance = addCommand(this, settings1, "oneinstance", QStringLiteral("limit to one instance"),
                             &TForm1::oneinstanceClick, Marks::byHandler);
    oneinstance->setChecked(true);

    copyAnswerAction = addCommand(this, top, "copyAnswerAction", QStringLiteral("copy answer"),
                                  &TForm1::onCopyAnswer);
    copyAnswerAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    about1 = addCommand(this, top, "about1", QStringLiteral("about"), &TForm1::about1Click);

    // The shortcuts act while the pad has the focus, and only then.
    for (QAction* action : {clear1, clearvariables1, functionlist1, copyAnswerAction}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        ScratchPad->addAction(action);
    }

    for (QWidget* control : {static_cast<QWidget*>(ScratchPad), static_cast<QWidget*>(Status),
                             static_cast<QWidget*>(VarsBar)}) {
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this,
                [this, control](const QPoint& position) { showCommandMenu(control, position); });
    }
    createSystemMenu();
    updateFunctionListCaption();
}

void TForm1::showCommandMenu(QWidget* control, const QPoint& position)
{
    // The pad reports positions in its viewport.
    QWidget* origin = control == ScratchPad ? ScratchPad->viewport() : control;
    commandMenu->popup(origin->mapToGlobal(position));
}

void TForm1::createSystemMenu()
{
    systemMenu = new QMenu(this);
    systemMenu->setObjectName(QStringLiteral("systemMenu"));
    const std::array<std::pair<const char*, int>, 4> commands{{
        {"Restore", SC_RESTORE}, {"Minimize", SC_MINIMIZE}, {"Maximize", SC_MAXIMIZE}, {"Close", SC_CLOSE},
    }};
    for (const auto& [caption, command] : commands) {
        QAction* action = systemMenu->addAction(QLatin1String(caption));
        action->setData(command);
    }
    systemMenu->addSeparator();
    systemMenu->addAction(QStringLiteral("Toggle Function List"))->setData(SC_TOGGLEFUNCTIONLIST);
    connect(systemMenu, &QMenu::triggered, this, [this](QAction* action) {
        platform::RunGuarded(this, [&] { WMSysCommand(action->data().toInt()); });
    });
    connect(systemMenu, &QMenu::aboutToShow, this, [this] {
        const bool normal = !isMaximized() && !isMinimized();
        for (QAction* action : systemMenu->actions()) {
            const int command = action->data().toInt();
            if (command == SC_RESTORE)
                action->setEnabled(!normal);
            else if (command == SC_MAXIMIZE)
                action->setEnabled(!isMaximized());
        }
    });

    // The window manager's own menu has no room for our item: Alt+Space opens ours.
    auto* open = new QAction(this);
    open->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    open->setShortcutContext(Qt::WindowShortcut);
    connect(open, &QAction::triggered, this, [this] { systemMenu->popup(mapToGlobal(QPoint(0, 0))); });
    addAction(open);
}

void TForm1::WMSysCommand(int CmdType)
{
    switch (CmdType) {
    case SC_TOGGLEFUNCTIONLIST: functionlist1Click(this); break;
    case SC_RESTORE: showNormal(); break;
    case SC_MINIMIZE: showMinimized(); break;
    case SC_MAXIMIZE: showMaximized(); break;
    case SC_CLOSE: close(); break;
    default: break;
    }
}

bool TForm1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        platform::RunGuarded(this, [this] { WMACTIVATE(); });
    return handled;
}

void TForm1::WMACTIVATE()
{
    if (QApplication::focusWidget() == this)
        return;
    QWidget* active = QApplication::activeWindow();
    // The about dialog stays above every window, whatever "always on top" says.
    if (active && active == AboutDialog)
        return;
    setStaysOnTop(active ? active : this, alwaysontop->isChecked() && alwaysontop->isEnabled());
}

void TForm1::clear1Click(QObject*)
{
    // An edit of the pad like any other: Ctrl+Z brings the text back.
    ScratchPad->EraseText();
}

void TForm1::clearvariables1Click(QObject*)
{
    MathExpression::ResetVars();
    ShowVarsValues();
    Status->setPanelText(QStringLiteral("<ok> cleared variables"));
}

void TForm1::assignvariables1Click(QObject*)
{
    QString text = ScratchPad->textCursor().selectedText();
    if (text.isEmpty())
        return;
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    text += QLatin1String("\r\n");
    const QLatin1String lineBreak("\r\n");
    for (qsizetype end = text.indexOf(lineBreak); end >= 0; end = text.indexOf(lineBreak)) {
        const QString line = text.left(end);
        const zembo::Extended value = zembo::TextToFloat(line.mid(2).toLatin1().toStdString());
        MathExpression::AssignVariable(line.left(1).toLatin1().toStdString(), value);
        text.remove(0, end + lineBreak.size());
    }
    ShowVarsValues();
}

void TForm1::ResetToLineClick(QObject* Sender)
{
    for (QAction* item : {ResetToLine, ResetToAnswer, ResetToBlank})
        item->setChecked(item == Sender);
    resetType = tagOf(Sender);
}

void TForm1::applyPadFont(const QFont& font)
{
    ScratchPad->setFont(font);
    // Text that carries a font of its own would keep it: drop that, so the pad's
    // font shows everywhere while colour and boldness stay as they are.
    reformatText(ScratchPad->document(), [](const QTextCharFormat& format) -> std::optional<QTextCharFormat> {
        for (int property : ownFontProperties) {
            if (format.hasProperty(property))
                return withoutOwnFont(format);
        }
        return std::nullopt;
    });
    if (!ScratchPad->textCursor().hasSelection())
        ScratchPad->setCurrentCharFormat(withoutOwnFont(ScratchPad->currentCharFormat()));
    ScratchPad->viewport()->update();
}

void TForm1::FontSizeClick(QObject* Sender)
{
    QFont font = ScratchPad->font();
    font.setPointSize(tagOf(Sender));
    applyPadFont(font);
}

void TForm1::fontNameClick(QObject* Sender)
{
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return;
    // The hint carries the font's name; the caption is only the menu text.
    const QString name = item->toolTip();
    const QString family = zemboMisc::ScreenFamily(name);
    QFont font = ScratchPad->font();
    font.setFamily(family);
    applyPadFont(font);
    padFontName = name;
    QFont listFont = functions->font();
    listFont.setFamily(family);
    functions->setFont(listFont);
}

void TForm1::changeColorClick(QObject* Sender)
{
    const int tag = tagOf(Sender);
    if (tag < 1 || tag > int(themes.size()))
        return;
    const Theme& theme = themes[tag - 1];
    // What is in the pad takes the new colour of its role.
    const std::array<std::pair<TColor, TColor>, 3> roles{{
        {textColor, theme.text}, {answerColor, theme.answer}, {functionNameColor, theme.functionName}}};
    const QColor plainText = ScratchPad->palette().color(QPalette::Text);
    reformatText(ScratchPad->document(), [&](QTextCharFormat format) -> std::optional<QTextCharFormat> {
        const TColor color = platform::FromQColor(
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
    ScratchPad->viewport()->update();
}

void TForm1::alwaysontopClick(QObject*)
{
    alwaysontop->setChecked(!alwaysontop->isChecked());
    // Everything is saved and read back at once; the stacking follows at the next
    // activation change. A save that fails stops here: reading back would replace
    // the pad with what the files still hold.
    SaveSettings();
    FormShow(this);
}

void TForm1::saveworkClick(QObject*)
{
    savework->setChecked(!savework->isChecked());
}

void TForm1::setDecimalPlaces(int places)
{
    decimalPlaces = places;
    DecimalPlaces->setData(places);
}

void TForm1::DecimalPlacesClick(QObject*)
{
    // A topmost window would stand in front of its own dialog.
    if (alwaysontop->isChecked())
        setStaysOnTop(this, false);
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("decimalPlacesDialog"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QStringLiteral("Decimal Places"));
    dialog.setLabelText(
        QStringLiteral("Please specify the number of decimal places (1-10) to use when displaying results:"));
    dialog.setTextValue(QString::number(decimalPlaces));
    if (dialog.exec() != QDialog::Accepted)
        return;
    setDecimalPlaces(decimalPlacesFromEntry(dialog.textValue()));
    ScratchPad->viewport()->update();
}

void TForm1::oneinstanceClick(QObject*)
{
    oneinstance->setChecked(!oneinstance->isChecked());
    // A process that starts later reads the switch before any window exists.
    platform::IniFile(iniFileName).WriteBool(QStringLiteral("form"), QStringLiteral("oneinstance"),
                                             oneinstance->isChecked());
}

QString TForm1::answerAtCaret() const
{
    // An answer is a blank and the text behind it in the answer colour; what was
    // typed behind it is not part of it.
    for (int line = ScratchPad->LineFromChar(-1); line >= 0; --line) {
        const QString text = ScratchPad->LineText(line);
        const int start = ScratchPad->LineIndex(line);
        if (!text.startsWith(QLatin1Char(' ')) || ScratchPad->CharColor(start) != answerColor)
            continue;
        int end = 1;
        while (end < text.size() && ScratchPad->CharColor(start + end) == answerColor)
            ++end;
        if (end > 1)
            return text.mid(1, end - 1);
    }
    return {};
}

void TForm1::onCopyAnswer(QObject*)
{
    const QString answer = answerAtCaret();
    if (!answer.isEmpty())
        QGuiApplication::clipboard()->setText(answer);
}

void TForm1::about1Click(QObject*)
{
    if (!AboutDialog && makeAboutDialog) AboutDialog = makeAboutDialog();
    if (!AboutDialog) return;
    AboutDialog->show();
    AboutDialog->raise();
    AboutDialog->activateWindow();
}
