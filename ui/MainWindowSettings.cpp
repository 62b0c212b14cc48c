// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's settings file and workspace: what the window reads when it is
// created and shown, the pad font applied once it is on screen, and the save at close.
#include "ui/MainWindow.h"

#include "engine/MathExpression.h"
#include "platform/AppPaths.h"
#include "platform/DurableFile.h"
#include "platform/HandlerGuard.h"
#include "platform/Profile.h"
#include "platform/RtfStream.h"
#include "platform/TerminationSignals.h"
#include "text/FontText.h"
#include "ui/ScreenFont.h"
#include "ui/WindowBounds.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QMessageBox>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSessionManager>
#include <QTextDocument>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace {

constexpr QLatin1StringView kPad("pad");
constexpr QLatin1StringView kDisplay("display");
constexpr QLatin1StringView kForm("form");
constexpr QLatin1StringView kVars("vars");
constexpr QLatin1StringView kDefaultFontText("\"Verdana\", 10, [Bold], [clWhite]");

// Names and texts of the files as the error messages give them.
class EFOpenError : public zembo::Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EFOpenError"; }
};
class EFCreateError : public zembo::Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EFCreateError"; }
};

std::string latin1(const QString& text) { return text.toLatin1().toStdString(); }

// In UTF-8: the path and the system's reason in the user's language may be any text.
EFOpenError cannotOpen(const QString& fileName, const QString& reason)
{
    return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason).toStdString());
}

EFCreateError cannotCreate(const QString& fileName, const QString& reason)
{
    return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason).toStdString());
}

QString backupFileName(const QString& workspaceFileName) { return workspaceFileName + QStringLiteral(".bak"); }

// The first tooltip waits half a second; the next control's shows at once while
// tooltips are showing, as Qt does by itself.
class TooltipTimingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay) return 500;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// System colours of the font text take the desktop's colour of the same role.
QColor fontColor(platform::ColorRef color)
{
    if ((color >> 24) == 0) return platform::toQColor(color);
    const QPalette palette = QApplication::palette();
    switch (color) {
    case 0xFF000005: return palette.color(QPalette::Base);            // clWindow
    case 0xFF000008: return palette.color(QPalette::Text);            // clWindowText
    case 0xFF00000D: return palette.color(QPalette::Highlight);       // clHighlight
    case 0xFF00000E: return palette.color(QPalette::HighlightedText); // clHighlightText
    case 0xFF00000F: return palette.color(QPalette::Button);          // clBtnFace
    case 0xFF000012: return palette.color(QPalette::ButtonText);      // clBtnText
    case 0xFF000011: return palette.color(QPalette::PlaceholderText); // clGrayText
    default: return palette.color(QPalette::WindowText);
    }
}

QFont toQFont(const zembo::FontRecord& record)
{
    QFont font(zembo::screenFamily(QString::fromUtf8(record.name)));
    // Sizes beyond what a pad can show are cut, so a bad setting cannot stall the layout.
    if (record.size > 0) font.setPointSize(std::min(record.size, 1638));
    else if (record.size < 0) font.setPixelSize(std::min(-record.size, 2000));
    font.setBold(zembo::hasStyle(record.styles, zembo::FontStyle::Bold));
    font.setItalic(zembo::hasStyle(record.styles, zembo::FontStyle::Italic));
    font.setUnderline(zembo::hasStyle(record.styles, zembo::FontStyle::Underline));
    font.setStrikeOut(zembo::hasStyle(record.styles, zembo::FontStyle::StrikeOut));
    return font;
}

zembo::FontRecord toFontRecord(const QFont& font, platform::ColorRef color)
{
    zembo::FontRecord record;
    record.name = font.family().toStdString();
    record.size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize() > 0 ? -font.pixelSize() : 10;
    record.color = color;
    record.styles = (font.bold() ? zembo::styleBit(zembo::FontStyle::Bold) : 0u)
                    | (font.italic() ? zembo::styleBit(zembo::FontStyle::Italic) : 0u)
                    | (font.underline() ? zembo::styleBit(zembo::FontStyle::Underline) : 0u)
                    | (font.strikeOut() ? zembo::styleBit(zembo::FontStyle::StrikeOut) : 0u);
    return record;
}

// A setting of the file that the window's state keeps: the show reads it, the close
// writes it back when the show applied its group (a setting with no close-time write is
// written by its command at once).
struct Setting {
    QLatin1StringView section;
    QString key;
    std::function<void(WindowState&, const platform::IniSnapshot&, const Setting&)> read;
    std::function<void(const WindowState&, platform::IniUpdate&, const Setting&)> write;
    bool writtenByItsCommand = false;
};

struct SettingsRows {
    SettingsGroup group;
    std::vector<Setting> rows;
};

QString colorText(const QColor& color) { return QString::fromLatin1(zembo::colorToHex(platform::fromQColor(color))); }

// A missing colour is the first-start one.
Setting colorSetting(QLatin1StringView section, const char* key, QColor PadColors::*color)
{
    return {section, QLatin1String(key),
            [color](WindowState& w, const platform::IniSnapshot& ini, const Setting& s) {
                const QString fallback = colorText(WindowState().colors.*color);
                w.colors.*color =
                    platform::toQColor(zembo::hexToColor(latin1(ini.readString(s.section, s.key, fallback))));
            },
            [color](const WindowState& w, platform::IniUpdate& ini, const Setting& s) {
                ini.writeString(s.section, s.key, colorText(w.colors.*color));
            }};
}

Setting switchSetting(QLatin1StringView section, const char* key, bool fallback, bool WindowState::*value)
{
    return {section, QLatin1String(key),
            [value, fallback](WindowState& w, const platform::IniSnapshot& ini, const Setting& s) {
                w.*value = ini.readBool(s.section, s.key, fallback);
            },
            [value](const WindowState& w, platform::IniUpdate& ini, const Setting& s) {
                ini.writeBool(s.section, s.key, w.*value);
            }};
}

// Without a fallback a missing key keeps the w's value.
Setting integerSetting(QLatin1StringView section, const char* key, std::optional<int> fallback,
                       std::function<int(const WindowState&)> get, std::function<void(WindowState&, int)> set)
{
    return {section, QLatin1String(key),
            [get, set, fallback](WindowState& w, const platform::IniSnapshot& ini, const Setting& s) {
                set(w, ini.readInteger(s.section, s.key, fallback.value_or(get(w))));
            },
            [get](const WindowState& w, platform::IniUpdate& ini, const Setting& s) {
                ini.writeInteger(s.section, s.key, get(w));
            }};
}

// A setting that its command writes at once; the close leaves it alone.
Setting writtenAtOnce(Setting setting)
{
    setting.writtenByItsCommand = true;
    return setting;
}

// A letter variable; one that is 0 leaves no key. The engine keeps the variables.
Setting variableSetting(int index)
{
    return {kVars, QString(QChar(u'A' + index)),
            [index](WindowState&, const platform::IniSnapshot& ini, const Setting& s) {
                MathExpression::variableValues[index] = ini.readFloat(s.section, s.key, 0);
            },
            [index](const WindowState&, platform::IniUpdate& ini, const Setting& s) {
                const zembo::Extended value = MathExpression::variableValues[index];
                if (value != 0) ini.writeFloat(s.section, s.key, value);
                else ini.deleteKey(s.section, s.key);
            }};
}

// Every setting of the file but the window bounds (read when the window is made), by
// group, in the order the show reads them and the close writes them.
const std::vector<SettingsRows>& settingsTable()
{
    static const std::vector<SettingsRows> table = [] {
        std::vector<SettingsRows> groups = {
            {SettingsGroup::Colors,
             {
                 colorSetting(kPad, "bkgcolor", &PadColors::pad),
                 colorSetting(kPad, "color", &PadColors::text),
                 colorSetting(kPad, "anscolor", &PadColors::answer),
                 colorSetting(kPad, "rwcolor", &PadColors::functionName),
             }},
            {SettingsGroup::CaretReset,
             {
                 integerSetting(
                     kPad, "resettype", std::nullopt, [](const WindowState& w) { return int(w.caretReset); },
                     [](WindowState& w, int type) { w.caretReset = CaretReset(type); }),
             }},
            // The show keeps the font's text, applied once the window is on screen.
            {SettingsGroup::Font,
             {
                 {kPad, QStringLiteral("font"),
                  [](WindowState& w, const platform::IniSnapshot& ini, const Setting& s) {
                      w.padFontText = ini.readString(s.section, s.key, kDefaultFontText);
                  },
                  [](const WindowState& w, platform::IniUpdate& ini, const Setting& s) {
                      ini.writeString(s.section, s.key, w.padFontText);
                  }},
             }},
            {SettingsGroup::Display,
             {
                 switchSetting(kDisplay, "alwaysontop", false, &WindowState::alwaysOnTop),
                 switchSetting(kDisplay, "saveworkspace", true, &WindowState::saveWorkspace),
                 integerSetting(
                     kDisplay, "decimalplaces", 10, [](const WindowState& w) { return w.decimalPlaces; },
                     [](WindowState& w, int places) { w.decimalPlaces = places; }),
                 // A process that starts later reads it before any window exists.
                 writtenAtOnce(switchSetting(kForm, "oneinstance", true, &WindowState::limitToOneInstance)),
             }},
            {SettingsGroup::FunctionsWidth,
             {
                 integerSetting(
                     kDisplay, "functionswidth", 100, [](const WindowState& w) { return w.functionPanelWidth; },
                     [](WindowState& w, int width) { w.functionPanelWidth = width; }),
             }},
            {SettingsGroup::Vars, {}},
        };
        for (int i = 0; i < MathExpression::VariableCount; ++i) groups.back().rows.push_back(variableSetting(i));
        return groups;
    }();
    return table;
}

} // namespace

void MainWindow::openSettings()
{
    // The system menu with "Toggle Function List" is built with the command menu.
    iniFileName = platform::settingsFileName();
    workspaceFileName = platform::workspaceFileName();
    // Nothing writes the file before the first show, which takes this read over.
    startSettings = std::make_shared<const platform::IniSnapshot>(iniFileName);
    if (!startSettings->readable() || !windowBounds::readFormPositionAndSize(*startSettings, *this)) {
        centreOnFirstShow = true;
        windowBounds::setFrameBounds(*this, QRect(0, 0, 300, 300), false);
    }
    // Bounds that could not be read are not written over what the file holds.
    if (startSettings->readable()) windowState.applied |= SettingsGroup::Bounds;
    installSessionSaving();
}

void MainWindow::setFileNames(const QString& settingsFile, const QString& workspaceFile)
{
    iniFileName = settingsFile;
    workspaceFileName = workspaceFile;
}

void MainWindow::setState(const WindowState& state)
{
    windowState = state;
    applyPadColors();
    showSwitches();
}

void MainWindow::installTooltipTiming()
{
    // Before the window's controls exist: a style set later restyles every one of them.
    if (!dynamic_cast<TooltipTimingStyle*>(QApplication::style()))
        QApplication::setStyle(new TooltipTimingStyle(QApplication::style()->name()));
}

void MainWindow::loadSettings()
{
    windowState.applied &= SettingsGroup::Bounds;
    std::shared_ptr<const platform::IniSnapshot> settings = std::move(startSettings);
    if (!settings) settings = std::make_shared<const platform::IniSnapshot>(iniFileName);
    const platform::IniSnapshot& ini = *settings;
    if (!ini.readable()) throw cannotOpen(iniFileName, ini.readError());

    for (const SettingsRows& group : settingsTable()) {
        for (const Setting& row : group.rows) row.read(windowState, ini, row);
        applySettingsGroup(group.group);
        // The font counts once it is on the pad.
        if (group.group != SettingsGroup::Font) windowState.applied |= group.group;
    }

    if (windowState.saveWorkspace && QFileInfo::exists(workspaceFileName)) {
        loadWorkspace();
        // An empty pad needs no font before the first paint; text shows in the pad's own.
        if (!widgets.pad->document()->isEmpty()) applyPadDesignFont();
    }
    windowState.applied |= SettingsGroup::Workspace;
    // Empty lines (a fresh pad's, those of another writer's file) take the typed look,
    // as no undo step where there is nothing to undo.
    QTextDocument* document = widgets.pad->document();
    const bool history = document->isUndoAvailable() || document->isRedoAvailable();
    if (!history) document->setUndoRedoEnabled(false);
    giveEmptyLinesTheTypedLook();
    document->setUndoRedoEnabled(true);

    applyStoredPadFontLater();
}

void MainWindow::loadWorkspace()
{
    QTextCharFormat plain;
    plain.setForeground(windowState.colors.text);
    plain.setFontWeight(QFont::Bold);
    QString reason;
    bool lossy = false;
    if (!platform::loadRichOrPlainFile(workspaceFileName, *widgets.pad->document(), {false, plain}, &reason, &lossy))
        throw cannotOpen(workspaceFileName, reason);
    workspaceDamaged = lossy;
    if (lossy)
        widgets.statusBar->setPanelText(QStringLiteral("<!> workspace damaged: the file goes to %1 before it is saved")
                                            .arg(backupFileName(workspaceFileName)));
    // Typing goes on at the end of the tape.
    widgets.pad->setSel(-1, -1);
    widgets.pad->setInsertionAttributes(windowState.colors.text, true);
    widgets.pad->scrollCaret();
}

void MainWindow::saveWorkspace()
{
    if (workspaceDamaged) {
        // What the reader could not make sense of is kept, once, before the file is replaced.
        const QString backup = backupFileName(workspaceFileName);
        const platform::FileContents original =
            platform::readRegularFile(workspaceFileName, platform::kMaxWorkspaceFileBytes);
        if (original.status == platform::FileContents::Unreadable) throw cannotOpen(workspaceFileName, original.error);
        QString reason;
        if (original.status == platform::FileContents::Read
            && !platform::writeFileDurably(backup, original.data, &reason))
            throw cannotCreate(backup, reason);
        workspaceDamaged = false;
        widgets.statusBar->setPanelText(QStringLiteral("<!> the damaged workspace is kept as %1").arg(backup));
    }
    QString reason;
    if (!platform::saveRtfFile(workspaceFileName, *widgets.pad->document(), &reason))
        throw cannotCreate(workspaceFileName, reason);
}

void MainWindow::applyStoredPadFont()
{
    // A font text that fails leaves the pad the font it had at its creation.
    const auto keepDesignFont = qScopeGuard([this] { applyPadDesignFont(); });
    zembo::FontRecord record;
    record.name = QApplication::font().family().toStdString();
    zembo::stringToFont(windowState.padFontText.toStdString(), record);
    const QFont font = toQFont(record);

    applyFunctionListFont(font);

    applyPadFont(font);
    windowState.padFontColor = record.color;
    const QColor color = fontColor(record.color);
    QPalette palette = widgets.pad->palette();
    palette.setColor(QPalette::Text, color);
    widgets.pad->setPalette(palette);
    widgets.pad->setInsertionAttributes(color, font.bold());
    windowState.padFontName = QString::fromUtf8(record.name);
    windowState.applied |= SettingsGroup::Font;

    widgets.functionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void MainWindow::applySettingsGroup(SettingsGroup group)
{
    switch (group) {
    case SettingsGroup::Colors: applyPadColors(); break;
    case SettingsGroup::CaretReset:
    case SettingsGroup::Display: showSwitches(); break;
    case SettingsGroup::FunctionsWidth:
        setFunctionPanelWidth(windowState.functionPanelWidth);
        windowState.functionPanelOpenWidth = widgets.functionPanel->minimumWidth();
        updateFunctionListCaption();
        break;
    case SettingsGroup::Vars: updateVariablesBar(); break;
    default: break;
    }
}

void MainWindow::takeStateFromControls()
{
    if (windowState.applied & SettingsGroup::FunctionsWidth) {
        // A panel dragged shut is stored open by a pixel.
        if (widgets.functionPanel->minimumWidth() < 1) setFunctionPanelWidth(1);
        windowState.functionPanelWidth = widgets.functionPanel->minimumWidth();
    }
    if (!(windowState.applied & SettingsGroup::Font)) return;
    // The file gets the font the pad has; a colour named in the font text keeps its name
    // while the pad shows it.
    QFont font = widgets.pad->font();
    font.setFamily(windowState.padFontName);
    const QColor shown = widgets.pad->palette().color(QPalette::Text);
    const platform::ColorRef color =
        fontColor(windowState.padFontColor) == shown ? windowState.padFontColor : platform::fromQColor(shown);
    windowState.padFontText = QString::fromUtf8(zembo::fontToString(toFontRecord(font, color)));
}

void MainWindow::saveSettings()
{
    // Everything goes to the settings file in one write, after the workspace.
    platform::IniUpdate ini(iniFileName);
    if (windowState.applied & SettingsGroup::Bounds) windowBounds::writeFormPositionAndSize(ini, *this);

    if (windowState.saveWorkspace && (windowState.applied & SettingsGroup::Workspace)) saveWorkspace();

    takeStateFromControls();
    for (const SettingsRows& group : settingsTable()) {
        if (!(windowState.applied & group.group)) continue;
        for (const Setting& row : group.rows)
            if (!row.writtenByItsCommand) row.write(windowState, ini, row);
    }
    ini.updateFile();
}

void MainWindow::saveImmediateSettings()
{
    platform::IniUpdate ini(iniFileName);
    for (const SettingsRows& group : settingsTable())
        for (const Setting& row : group.rows)
            if (row.writtenByItsCommand) row.write(windowState, ini, row);
    ini.updateFile();
}

bool MainWindow::saveOnClose()
{
    try {
        saveSettings();
    } catch (const std::exception& e) {
        return askCloseWithoutSaving(platform::messageText(e.what()));
    }
    return true;
}

bool MainWindow::askCloseWithoutSaving(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationName(),
                    message + QStringLiteral("\n\nClose without saving?"), QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("closeWithoutSavingBox"));
    // What was typed stays on screen unless the user says otherwise.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void MainWindow::installSessionSaving()
{
    // A signal to end closes the window as the user would, save included.
    platform::onTerminationSignal(this, [this] {
        // A window that is not on screen has nothing to save: the process just ends.
        if (!isVisible() || close()) QCoreApplication::quit();
    });
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!isVisible()) return;
        try {
            saveSettings();
        } catch (const std::exception& e) {
            if (manager.allowsInteraction() && !askCloseWithoutSaving(platform::messageText(e.what())))
                manager.cancel();
        }
    });
#endif
}
