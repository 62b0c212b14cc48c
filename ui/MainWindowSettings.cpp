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

// One bit per group of settings the window has applied: the close writes back only
// those, so that a show stopped early never overwrites what it did not get to.
enum Loaded : unsigned {
    lColors = 1u << 0,
    lResetType = 1u << 1,
    lFont = 1u << 2, // set once the stored font is on the pad
    lDisplay = 1u << 3,
    lFunctionsWidth = 1u << 4,
    lVars = 1u << 5,
    lWorkspace = 1u << 6,
    lBounds = 1u << 7, // applied by the creation, kept by the shows
};

// Names and texts of the files as the error messages give them.
class EFOpenError : public zembo::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EFOpenError"; }
};
class EFCreateError : public zembo::Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EFCreateError"; }
};

std::string Latin1(const QString& text) { return text.toLatin1().toStdString(); }

// In UTF-8: the path and the system's reason in the user's language may be any text.
EFOpenError CannotOpen(const QString& fileName, const QString& reason)
{
    return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason).toStdString());
}

EFCreateError CannotCreate(const QString& fileName, const QString& reason)
{
    return EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason).toStdString());
}

QString BackupFileName(const QString& workspaceFileName) { return workspaceFileName + QStringLiteral(".bak"); }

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
QColor FontColor(platform::ColorRef color)
{
    if ((color >> 24) == 0) return platform::ToQColor(color);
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

QFont ToQFont(const zembo::FontRecord& record)
{
    QFont font(zembo::ScreenFamily(QString::fromUtf8(record.name)));
    // Sizes beyond what a pad can show are cut, so a bad setting cannot stall the layout.
    if (record.size > 0) font.setPointSize(std::min(record.size, 1638));
    else if (record.size < 0) font.setPixelSize(std::min(-record.size, 2000));
    font.setBold(record.styles & zembo::fsBold);
    font.setItalic(record.styles & zembo::fsItalic);
    font.setUnderline(record.styles & zembo::fsUnderline);
    font.setStrikeOut(record.styles & zembo::fsStrikeOut);
    return font;
}

zembo::FontRecord ToFontRecord(const QFont& font, platform::ColorRef color)
{
    zembo::FontRecord record;
    record.name = font.family().toStdString();
    record.size = font.pointSize() > 0 ? font.pointSize() : font.pixelSize() > 0 ? -font.pixelSize() : 10;
    record.color = color;
    record.styles = (font.bold() ? zembo::fsBold : 0u) | (font.italic() ? zembo::fsItalic : 0u)
                    | (font.underline() ? zembo::fsUnderline : 0u) | (font.strikeOut() ? zembo::fsStrikeOut : 0u);
    return record;
}

// One setting of the file as the window keeps it: the show reads it, the close writes
// it back when the show applied its group (a setting with no close-time write is
// written by its command at once).
struct Setting {
    QLatin1StringView section;
    QString key;
    Loaded loaded;
    std::function<void(MainWindow&, const platform::IniSnapshot&, const Setting&)> read;
    std::function<void(MainWindow&, platform::IniUpdate&, const Setting&)> write;
    bool writtenByItsCommand = false;
};

Setting colorSetting(QLatin1StringView section, const char* key, const char* fallback, Loaded loaded,
                     platform::ColorRef MainWindow::*color)
{
    return {section, QLatin1String(key), loaded,
            [color, fallback](MainWindow& window, const platform::IniSnapshot& ini, const Setting& s) {
                window.*color = zembo::HexToColor(Latin1(ini.ReadString(s.section, s.key, QLatin1String(fallback))));
            },
            [color](MainWindow& window, platform::IniUpdate& ini, const Setting& s) {
                ini.WriteString(s.section, s.key, QString::fromLatin1(zembo::ColorToHex(window.*color)));
            }};
}

Setting switchSetting(QLatin1StringView section, const char* key, bool fallback, Loaded loaded,
                      QAction* MainWindow::*action)
{
    return {section, QLatin1String(key), loaded,
            [action, fallback](MainWindow& window, const platform::IniSnapshot& ini, const Setting& s) {
                (window.*action)->setChecked(ini.ReadBool(s.section, s.key, fallback));
            },
            [action](MainWindow& window, platform::IniUpdate& ini, const Setting& s) {
                ini.WriteBool(s.section, s.key, (window.*action)->isChecked());
            }};
}

Setting integerSetting(QLatin1StringView section, const char* key, std::optional<int> fallback, Loaded loaded,
                       std::function<int(MainWindow&)> get, std::function<void(MainWindow&, int)> set)
{
    return {section, QLatin1String(key), loaded,
            // Without a fallback a missing key keeps the window's value.
            [get, set, fallback](MainWindow& window, const platform::IniSnapshot& ini, const Setting& s) {
                set(window, ini.ReadInteger(s.section, s.key, fallback.value_or(get(window))));
            },
            [get](MainWindow& window, platform::IniUpdate& ini, const Setting& s) {
                ini.WriteInteger(s.section, s.key, get(window));
            }};
}

// A setting that its command writes at once; the close leaves it alone.
Setting writtenAtOnce(Setting setting)
{
    setting.writtenByItsCommand = true;
    return setting;
}

// A letter variable; one that is 0 leaves no key.
Setting variableSetting(int index)
{
    return {kVars, QString(QChar(u'A' + index)), lVars,
            [index](MainWindow&, const platform::IniSnapshot& ini, const Setting& s) {
                MathExpression::variableValues[index] = ini.ReadFloat(s.section, s.key, 0);
            },
            [index](MainWindow&, platform::IniUpdate& ini, const Setting& s) {
                const zembo::Extended value = MathExpression::variableValues[index];
                if (value != 0) ini.WriteFloat(s.section, s.key, value);
                else ini.DeleteKey(s.section, s.key);
            }};
}

// The pad font: the show keeps its text, applied once the window is on screen; the close
// writes the font the pad has.
Setting padFontSetting()
{
    return {kPad, QStringLiteral("font"), lFont,
            [](MainWindow& window, const platform::IniSnapshot& ini, const Setting& s) {
                window.padFontText = ini.ReadString(s.section, s.key, kDefaultFontText);
            },
            [](MainWindow& window, platform::IniUpdate& ini, const Setting& s) {
                QFont font = window.pad->font();
                font.setFamily(window.padFontName);
                const QColor shown = window.pad->palette().color(QPalette::Text);
                // A colour named in the font text keeps its name while the pad shows it.
                const platform::ColorRef color =
                    FontColor(window.padFontColor) == shown ? window.padFontColor : platform::FromQColor(shown);
                ini.WriteString(s.section, s.key, QString::fromUtf8(zembo::FontToString(ToFontRecord(font, color))));
            }};
}

// What the window does with a group of settings once it has read them all.
void AfterReading(MainWindow& window, Loaded group)
{
    switch (group) {
    case lColors: window.applyPadColors(); break;
    case lFunctionsWidth:
        window.functionPanelOpenWidth = window.functionPanel->minimumWidth();
        window.updateFunctionListCaption();
        break;
    case lVars: window.updateVariablesBar(); break;
    default: break;
    }
}

// Every setting of the file but the window bounds (read when the window is made), in the
// order the show reads them and the close writes them.
const std::vector<Setting>& settingsTable()
{
    static const std::vector<Setting> table = [] {
        std::vector<Setting> rows = {
            colorSetting(kPad, "bkgcolor", "000000", lColors, &MainWindow::padColor),
            colorSetting(kPad, "color", "FFFFFF", lColors, &MainWindow::textColor),
            colorSetting(kPad, "anscolor", "FFFF00", lColors, &MainWindow::answerColor),
            colorSetting(kPad, "rwcolor", "FF0000", lColors, &MainWindow::functionNameColor),
            integerSetting(
                kPad, "resettype", std::nullopt, lResetType, [](MainWindow& w) { return w.resetType; },
                [](MainWindow& w, int type) {
                    w.resetType = type;
                    if (type < 1 || type > 3) return;
                    for (QAction* item :
                         {w.resetToExpressionEndAction, w.resetToAnswerEndAction, w.resetToLineAfterAnswerAction})
                        item->setChecked(item->data().toInt() == type);
                }),
            padFontSetting(),
            switchSetting(kDisplay, "alwaysontop", false, lDisplay, &MainWindow::alwaysOnTopAction),
            switchSetting(kDisplay, "saveworkspace", true, lDisplay, &MainWindow::saveWorkspaceAction),
            integerSetting(
                kDisplay, "decimalplaces", 10, lDisplay, [](MainWindow& w) { return w.decimalPlaces; },
                [](MainWindow& w, int places) { w.setDecimalPlaces(places); }),
            // A process that starts later reads it before any window exists.
            writtenAtOnce(switchSetting(kForm, "oneinstance", true, lDisplay, &MainWindow::limitToOneInstanceAction)),
            integerSetting(
                kDisplay, "functionswidth", 100, lFunctionsWidth,
                [](MainWindow& w) {
                    // A panel dragged shut is stored open by a pixel.
                    if (w.functionPanel->minimumWidth() < 1) w.setFunctionPanelWidth(1);
                    return w.functionPanel->minimumWidth();
                },
                [](MainWindow& w, int width) { w.setFunctionPanelWidth(width); }),
        };
        for (int i = 0; i < MathExpression::VariableCount; ++i) rows.push_back(variableSetting(i));
        return rows;
    }();
    return table;
}

} // namespace

void MainWindow::openSettings()
{
    // The system menu with "Toggle Function List" is built with the command menu.
    iniFileName = platform::SettingsFileName();
    workspaceFileName = platform::WorkspaceFileName();
    // Nothing writes the file before the first show, which takes this read over.
    startSettings = std::make_shared<const platform::IniSnapshot>(iniFileName);
    if (!startSettings->Readable() || !windowBounds::readFormPositionAndSize(*startSettings, *this)) {
        centreOnFirstShow = true;
        windowBounds::setFrameBounds(*this, QRect(0, 0, 300, 300), false);
    }
    // Bounds that could not be read are not written over what the file holds.
    if (startSettings->Readable()) loadedSettings |= lBounds;
    installSessionSaving();
}

void MainWindow::installTooltipTiming()
{
    // Before the window's controls exist: a style set later restyles every one of them.
    if (!dynamic_cast<TooltipTimingStyle*>(QApplication::style()))
        QApplication::setStyle(new TooltipTimingStyle(QApplication::style()->name()));
}

void MainWindow::loadSettings()
{
    loadedSettings &= lBounds;
    std::shared_ptr<const platform::IniSnapshot> settings = std::move(startSettings);
    if (!settings) settings = std::make_shared<const platform::IniSnapshot>(iniFileName);
    const platform::IniSnapshot& ini = *settings;
    if (!ini.Readable()) throw CannotOpen(iniFileName, ini.ReadError());

    const std::vector<Setting>& rows = settingsTable();
    for (auto row = rows.begin(); row != rows.end(); ++row) {
        row->read(*this, ini, *row);
        // A group counts as applied once its last setting is read.
        const Loaded group = row->loaded;
        if (std::next(row) != rows.end() && std::next(row)->loaded == group) continue;
        AfterReading(*this, group);
        // The font counts once it is on the pad.
        if (group != lFont) loadedSettings |= group;
    }

    if (saveWorkspaceAction->isChecked() && QFileInfo::exists(workspaceFileName)) {
        loadWorkspace();
        // An empty pad needs no font before the first paint; text shows in the pad's own.
        if (!pad->document()->isEmpty()) applyPadDesignFont();
    }
    loadedSettings |= lWorkspace;
    // Empty lines (a fresh pad's, those of another writer's file) take the typed look,
    // as no undo step where there is nothing to undo.
    QTextDocument* document = pad->document();
    const bool history = document->isUndoAvailable() || document->isRedoAvailable();
    if (!history) document->setUndoRedoEnabled(false);
    giveEmptyLinesTheTypedLook();
    document->setUndoRedoEnabled(true);

    applyStoredPadFontLater();
}

void MainWindow::loadWorkspace()
{
    QTextCharFormat plain;
    plain.setForeground(platform::ToQColor(textColor));
    plain.setFontWeight(QFont::Bold);
    QString reason;
    bool lossy = false;
    if (!platform::LoadRichOrPlainFile(workspaceFileName, *pad->document(), {false, plain}, &reason, &lossy))
        throw CannotOpen(workspaceFileName, reason);
    workspaceDamaged = lossy;
    if (lossy)
        statusBar->setPanelText(QStringLiteral("<!> workspace damaged: the file goes to %1 before it is saved")
                                    .arg(BackupFileName(workspaceFileName)));
    // Typing goes on at the end of the tape.
    pad->SetSel(-1, -1);
    pad->SetInsertionAttributes(textColor, true);
    pad->ScrollCaret();
}

void MainWindow::saveWorkspace()
{
    if (workspaceDamaged) {
        // What the reader could not make sense of is kept, once, before the file is replaced.
        const QString backup = BackupFileName(workspaceFileName);
        const platform::FileContents original =
            platform::ReadRegularFile(workspaceFileName, platform::kMaxWorkspaceFileBytes);
        if (original.status == platform::FileContents::Unreadable) throw CannotOpen(workspaceFileName, original.error);
        QString reason;
        if (original.status == platform::FileContents::Read
            && !platform::WriteFileDurably(backup, original.data, &reason))
            throw CannotCreate(backup, reason);
        workspaceDamaged = false;
        statusBar->setPanelText(QStringLiteral("<!> the damaged workspace is kept as %1").arg(backup));
    }
    QString reason;
    if (!platform::SaveRtfFile(workspaceFileName, *pad->document(), &reason))
        throw CannotCreate(workspaceFileName, reason);
}

void MainWindow::applyStoredPadFont()
{
    // A font text that fails leaves the pad the font it had at its creation.
    const auto keepDesignFont = qScopeGuard([this] { applyPadDesignFont(); });
    zembo::FontRecord record;
    record.name = QApplication::font().family().toStdString();
    zembo::StringToFont(padFontText.toStdString(), record);
    const QFont font = ToQFont(record);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    applyFunctionListFont(font);

    applyPadFont(font);
    padFontColor = record.color;
    const QColor color = FontColor(record.color);
    QPalette palette = pad->palette();
    palette.setColor(QPalette::Text, color);
    pad->setPalette(palette);
    pad->SetInsertionAttributes(platform::FromQColor(color), font.bold());
    padFontName = QString::fromUtf8(record.name);
    loadedSettings |= lFont;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    functionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A width change makes the list lay out its auto-sized column anew.
    const QSize size = functionList->size();
    functionList->resize(std::max(0, size.width() - 1), size.height());
    functionList->resize(size);
}

void MainWindow::saveSettings()
{
    // Everything goes to the settings file in one write, after the workspace.
    platform::IniUpdate ini(iniFileName);
    if (loadedSettings & lBounds) windowBounds::writeFormPositionAndSize(ini, *this);

    if (saveWorkspaceAction->isChecked() && (loadedSettings & lWorkspace)) saveWorkspace();

    for (const Setting& row : settingsTable())
        if ((loadedSettings & row.loaded) && !row.writtenByItsCommand) row.write(*this, ini, row);
    ini.UpdateFile();
}

void MainWindow::saveImmediateSettings()
{
    platform::IniUpdate ini(iniFileName);
    for (const Setting& row : settingsTable())
        if (row.writtenByItsCommand) row.write(*this, ini, row);
    ini.UpdateFile();
}

bool MainWindow::saveOnClose()
{
    try {
        saveSettings();
    } catch (const std::exception& e) {
        return askCloseWithoutSaving(platform::MessageText(e.what()));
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
    platform::OnTerminationSignal(this, [this] {
        // A window that is not on screen has nothing to save: the process just ends.
        if (!isVisible() || close()) QCoreApplication::quit();
    });
#ifndef QT_NO_SESSIONMANAGER
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!isVisible()) return;
        try {
            saveSettings();
        } catch (const std::exception& e) {
            if (manager.allowsInteraction() && !askCloseWithoutSaving(platform::MessageText(e.what())))
                manager.cancel();
        }
    });
#endif
}
