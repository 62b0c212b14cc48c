// SPDX-License-Identifier: GPL-3.0-or-later
// Settings and workspace written by one window and read by the next, through real
// files in a folder of the test's own.
#include "UiTestSupport.h"
#include "ui/MainWindow.h"

#include "base/NumberText.h"
#include "engine/MathExpression.h"
#include "platform/AppPaths.h"
#include "platform/DurableFile.h"
#include "platform/Profile.h"
#include "platform/RtfStream.h"
#include "ui/ScreenFont.h"
#include "ui/WindowBounds.h"

#include "UserLocale.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Starts real windows on files in a temporary folder and checks what a start reads, what a close
// writes and what happens when either fails. A typical test puts bytes into the settings or
// workspace file, opens a window with start(), changes it, closes it with stop() and reads the
// files or a second window. Message boxes are answered by Answer(), so a failing save cannot hang
// a test. The decimal separator and the variables A to Z are global, so the fixture resets them
// around each test, and tests that restart a window clear the variables between runs to prove that
// the values came from the file.
QApplication& App()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static.
    static int argc = 1;
    static char name[] = "settings_window_tests";
    static char* argv[] = {name, nullptr};
    // Set before the application is made, because the platform plugin is chosen then. A value from
    // the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = [] {
        // A runner may start tests with SIGINT ignored, which the window would then respect.
        std::signal(SIGINT, SIG_DFL);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Runs action; every message box it opens is answered with button. Returns the
// texts of the boxes, joined by "|".
QString Answer(const std::function<void()>& action, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    QStringList texts;
    // A message box runs its own event loop inside action(), and this timer fires in that loop.
    // That lets the box be answered while action() has not yet returned.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            texts << box->text();
            // A box without the requested button is rejected, so it closes too and the action can
            // go on.
            if (QAbstractButton* b = box->button(button)) b->click();
            else box->reject();
        }
    });
    poll.start();
    action();
    poll.stop();
    return texts.join(u'|');
}

// Each test gets a new fixture and with it an empty folder, which is deleted afterwards. The
// window finds its files there because the executable's path is set to a name in that folder.
class MainWindowSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
        platform::setExecutablePathForTesting(dir.filePath("zembocalc"));
    }
    void TearDown() override
    {
        platform::setExecutablePathForTesting(QString());
        zembo::DecimalSeparator = '.';
        MathExpression::resetVars();
    }

    QString ini() const { return dir.filePath("zembocalc.ini"); }
    QString wrk() const { return dir.filePath("zembocalc.wrk"); }
    QString value(const char* section, const char* key) const
    {
        // The default marks a key that is absent, which an empty value would not show.
        return platform::IniSnapshot(ini()).readString(section, key, "<missing>");
    }
    QStringList keys(const char* section) const
    {
        return platform::ProfileDocument(platform::readRegularFile(ini(), platform::kMaxSettingsFileBytes).data)
            .keys(section);
    }
    // Opening for writing cuts off earlier content. A failed assertion leaves this helper only;
    // the calling test runs on.
    void put(const QString& path, const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same here.
    QByteArray contents(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A window created and shown, with its start-up run to the end; boxes answered.
    std::unique_ptr<MainWindow> start(QString* boxes = nullptr)
    {
        std::unique_ptr<MainWindow> form;
        // The window is constructed inside Answer(), so boxes opened by the constructor, the show
        // or the start-up steps after it are all answered.
        const QString texts = Answer([&] {
            form = std::make_unique<MainWindow>();
            form->show();
            // The stored font is applied after the show, from the event loop. Two rounds let those
            // later steps finish before a test looks at the window.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        });
        if (boxes) *boxes = texts;
        else EXPECT_EQ(texts, QString());
        return form;
    }
    // Closes the window; the answer goes to a box that asks.
    QString stop(MainWindow& form, QMessageBox::StandardButton button = QMessageBox::No)
    {
        return Answer([&] { form.close(); }, button);
    }
    // Inserts the text directly, bold and in the given colour. A "\n" is just a line break here:
    // no Return key is sent, so the pad works out no answer.
    static void type(MainWindow& form, const QString& text, platform::ColorRef color)
    {
        controls::pad(form)->setSel(-1, -1);
        controls::pad(form)->setInsertionAttributes(platform::toQColor(color), true);
        controls::pad(form)->replaceSel(text);
    }
    // An empty last line shows as a trailing "\n": "3+4\n 7\n" stands for three lines.
    static QString lines(const MainWindow& form)
    {
        QStringList out;
        for (int i = 0; i < controls::pad(form)->lineCount(); ++i) out << controls::pad(form)->lineText(i);
        return out.join(u'\n');
    }

    QTemporaryDir dir;
};

TEST_F(MainWindowSettings, FirstStartHasTheDefaultsAndTheCloseWritesThem)
{
    auto form = start();
    EXPECT_EQ(form->frameGeometry().size(), QSize(300, 300));
    const QRect screen = form->screen()->availableGeometry();
    // Centres may differ by one pixel, because the centre of an even-sized rectangle is rounded.
    EXPECT_LE(std::abs(form->frameGeometry().center().x() - screen.center().x()), 1);
    EXPECT_EQ(platform::fromQColor(form->state().colors.pad), 0x000000u);
    EXPECT_EQ(platform::fromQColor(form->state().colors.text), 0xFFFFFFu);
    // A ColorRef has red in its lowest byte, while the file writes red first. The yellow 0x00FFFF
    // here is therefore stored as FFFF00 below.
    EXPECT_EQ(platform::fromQColor(form->state().colors.answer), 0x00FFFFu);
    EXPECT_EQ(platform::fromQColor(form->state().colors.functionName), 0x0000FFu);
    EXPECT_TRUE(controls::action(*form, "saveWorkspaceAction")->isChecked());
    EXPECT_TRUE(controls::action(*form, "limitToOneInstanceAction")->isChecked());
    EXPECT_FALSE(controls::action(*form, "alwaysOnTopAction")->isChecked());
    // 2 is the value under which the "answer end" action is checked; 1 belongs to "expression
    // end".
    EXPECT_EQ(int(form->state().caretReset), 2);
    EXPECT_TRUE(controls::action(*form, "resetToAnswerEndAction")->isChecked());
    EXPECT_FALSE(controls::action(*form, "resetToExpressionEndAction")->isChecked()
                 || controls::action(*form, "resetToLineAfterAnswerAction")->isChecked());
    EXPECT_EQ(form->state().decimalPlaces, 10);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 100);
    EXPECT_EQ(controls::pad(*form)->font().family(), zembo::screenFamily("Verdana"));
    EXPECT_EQ(controls::pad(*form)->font().pointSize(), 10);
    EXPECT_TRUE(controls::pad(*form)->font().bold());
    EXPECT_EQ(controls::pad(*form)->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(controls::functionList(*form)->font().pointSize(), 8);

    EXPECT_EQ(stop(*form), QString());
    EXPECT_FALSE(form->isVisible());
    // clang-format off
    const std::pair<const char*, const char*> expected[] = {
        {"bkgcolor", "000000"}, {"color", "FFFFFF"}, {"anscolor", "FFFF00"}, {"rwcolor", "FF0000"},
        {"resettype", "2"},     {"font", "\"Verdana\", 10, [Bold], [clWhite]"},
    };
    // clang-format on
    for (const auto& [key, text] : expected) EXPECT_EQ(value("pad", key), text) << key;
    EXPECT_EQ(value("display", "alwaysontop"), "0");
    EXPECT_EQ(value("display", "saveworkspace"), "1");
    EXPECT_EQ(value("display", "decimalplaces"), "10");
    EXPECT_EQ(value("display", "functionswidth"), "100");
    EXPECT_EQ(value("form", "width"), "300");
    EXPECT_EQ(value("form", "height"), "300");
    EXPECT_EQ(value("form", "oneinstance"), "<missing>") << "only its command writes it";
    // Variables that are 0 are not written, so a first run leaves the section without keys.
    EXPECT_TRUE(keys("vars").isEmpty());
    EXPECT_TRUE(QFile::exists(wrk()));
}

// Font names stay what they are in the settings, while every control shows an installed
// family: the family it asks for is the one it gets, so no font waited for a fallback search.
TEST_F(MainWindowSettings, StoredFontNamesStayWhileTheControlsShowInstalledFamilies)
{
    for (const char* name : {"Arial", "Tahoma", "System", "Verdana"}) {
        put(ini(), QByteArray("[pad]\nfont=\"") + name + "\", 12, [Bold], [clWhite]\n");
        auto form = start();
        EXPECT_EQ(form->state().padFontName, name);
        // findChildren() does not include the window itself, so it is added by hand.
        QList<QWidget*> controls = form->findChildren<QWidget*>();
        controls << form.get();
        for (const QWidget* control : controls) {
            // Children that are windows of their own, such as menus, are skipped; only what sits
            // in the main window is compared.
            if (control->isWindow() && control != form.get()) continue;
            QString shown = QFontInfo(control->font()).family();
            // Qt may add a foundry in brackets, as in "Name [Foundry]", and that part is cut off.
            // Without a bracket indexOf() gives -1, and left(-1) returns the whole name.
            shown = shown.left(shown.indexOf(QLatin1String(" [")));
            EXPECT_EQ(shown.toCaseFolded().toStdString(), control->font().family().toCaseFolded().toStdString())
                << name << " in " << control->metaObject()->className();
        }
        EXPECT_EQ(stop(*form), QString());
        // The stored name is written back even where another installed family was shown for it.
        EXPECT_EQ(value("pad", "font"), QString("\"%1\", 12, [Bold], [clWhite]").arg(name));
    }
}

// The window borrows the application's font while it makes the pad: it gives it back as
// it was, and the pad's document shows the pad's font.
TEST_F(MainWindowSettings, MakingTheWindowLeavesTheApplicationsFontsAsTheyWere)
{
    // Both fonts are taken before the window exists. Widgets made later would inherit whatever a
    // changed application font left behind.
    const QFont before = QGuiApplication::font();
    const QFont menuBefore = QApplication::font("QMenu");
    auto form = start();
    EXPECT_EQ(QGuiApplication::font(), before);
    // The resolve mask records which font attributes were set explicitly. It is compared on its
    // own because equal fonts can differ in it.
    EXPECT_EQ(QGuiApplication::font().resolveMask(), before.resolveMask());
    EXPECT_EQ(QApplication::font("QMenu"), menuBefore);
    EXPECT_EQ(controls::pad(*form)->document()->defaultFont(), controls::pad(*form)->font());
    EXPECT_EQ(stop(*form), QString());
}

TEST_F(MainWindowSettings, EveryKeySurvivesARestart)
{
    {
        // The inner block destroys the first window before the second one starts, so the two share
        // nothing but the files and the globals.
        auto form = start();
        uitest::changeState(*form, [&](WindowState& s) { s.colors.pad = platform::toQColor(0x112233); });
        uitest::changeState(*form, [&](WindowState& s) { s.colors.text = platform::toQColor(0x00FF00); });
        uitest::changeState(*form, [&](WindowState& s) { s.colors.answer = platform::toQColor(0x0099FF); });
        uitest::changeState(*form, [&](WindowState& s) { s.colors.functionName = platform::toQColor(0xFF0000); });
        controls::action(*form, "resetToExpressionEndAction")->trigger();
        uitest::changeState(*form, [&](WindowState& s) { s.alwaysOnTop = true; });
        uitest::changeState(*form, [&](WindowState& s) { s.decimalPlaces = 4; });
        form->setFunctionPanelWidth(150);
        controls::action(*form, "fontTahomaAction")->trigger();
        // Index 0 is A and 25 is Z. A third has no finite decimal form and is stored with 15
        // digits, so the value read back is compared with that text further down and not with 1.0L
        // / 3.
        MathExpression::variableValues[0] = 1.0L / 3;
        MathExpression::variableValues[25] = -2.5E-20L;
        EXPECT_EQ(stop(*form), QString());
    }
    // 0x112233 has red 33, green 22 and blue 11, which the file writes in the order red, green,
    // blue.
    EXPECT_EQ(value("pad", "bkgcolor"), "332211");
    EXPECT_EQ(value("vars", "A"), "0.333333333333333");
    EXPECT_EQ(value("vars", "Z"), "-2.5E-20");
    // Without this reset the variables would still hold the first window's values, and the checks
    // below would pass even if nothing was read.
    MathExpression::resetVars();

    auto form = start();
    EXPECT_EQ(platform::fromQColor(form->state().colors.pad), 0x112233u);
    EXPECT_EQ(controls::pad(*form)->palette().color(QPalette::Base), QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(platform::fromQColor(form->state().colors.text), 0x00FF00u);
    EXPECT_EQ(platform::fromQColor(form->state().colors.answer), 0x0099FFu);
    EXPECT_EQ(platform::fromQColor(form->state().colors.functionName), 0xFF0000u);
    EXPECT_EQ(int(form->state().caretReset), 1);
    EXPECT_TRUE(controls::action(*form, "resetToExpressionEndAction")->isChecked());
    EXPECT_FALSE(controls::action(*form, "resetToAnswerEndAction")->isChecked()
                 || controls::action(*form, "resetToLineAfterAnswerAction")->isChecked());
    EXPECT_TRUE(controls::action(*form, "alwaysOnTopAction")->isChecked());
    EXPECT_EQ(form->state().decimalPlaces, 4);
    EXPECT_EQ(controls::functionPanel(*form)->width(), 150);
    EXPECT_EQ(form->state().functionPanelOpenWidth, 150);
    EXPECT_EQ(controls::pad(*form)->font().family(), zembo::screenFamily("Tahoma"));
    EXPECT_EQ(form->state().padFontName, "Tahoma");
    EXPECT_EQ(MathExpression::variableValues[0], zembo::textToFloat("0.333333333333333"));
    EXPECT_EQ(MathExpression::variableValues[25], zembo::textToFloat("-2.5E-20"));
    EXPECT_TRUE(controls::variablesBar(*form)->isVisibleTo(form.get()));
}

TEST_F(MainWindowSettings, OddValuesOfTheSettingsFile)
{
    struct Case {
        const char* name;
        QByteArray file;
        // Looks at the started window. Each row gives the settings file and what has to come of
        // it.
        std::function<void(MainWindow&)> check;
    };
    const Case cases[] = {
        {"resettype out of range is kept and checks nothing", "[pad]\nresettype=7\n",
         [](MainWindow& f) {
             // A value outside the known range stays in the state as it was read, while the
             // "answer end" action is the one shown as checked.
             EXPECT_EQ(int(f.state().caretReset), 7);
             EXPECT_TRUE(controls::action(f, "resetToAnswerEndAction")->isChecked());
         }},
        {"decimal places used as read, hexadecimal accepted", "[display]\ndecimalplaces=0x10\n",
         [](MainWindow& f) { EXPECT_EQ(f.state().decimalPlaces, 16); }},
        {"an integer that does not convert gives the default", "[display]\ndecimalplaces=ten\nalwaysontop=yes\n",
         [](MainWindow& f) {
             // Neither "ten" nor "yes" is an integer, so both keys fall back to their defaults, 10
             // and off, and no box appears.
             EXPECT_EQ(f.state().decimalPlaces, 10);
             EXPECT_FALSE(controls::action(f, "alwaysOnTopAction")->isChecked());
         }},
        {"booleans: any integer but 0 is true", "[display]\nsaveworkspace=0\nalwaysontop=-3\n[form]\noneinstance=0\n",
         [](MainWindow& f) {
             EXPECT_FALSE(controls::action(f, "saveWorkspaceAction")->isChecked());
             EXPECT_TRUE(controls::action(f, "alwaysOnTopAction")->isChecked());
             EXPECT_FALSE(controls::action(f, "limitToOneInstanceAction")->isChecked());
         }},
        {"a variable that does not convert is 0", "[vars]\nA=abc\nB=2\n",
         [](MainWindow&) {
             // One bad variable becomes 0 and does not stop the next: B is still read as 2.
             EXPECT_EQ(MathExpression::variableValues[0], 0);
             EXPECT_EQ(MathExpression::variableValues[1], 2);
         }},
        {"case and blanks", "[PAD]\n  COLOR = \"00ff00\"  \n",
         [](MainWindow& f) { EXPECT_EQ(platform::fromQColor(f.state().colors.text), 0xFF00u); }},
        {"single quotes", "[pad]\ncolor='00ff00'\n[vars]\nA=2\n",
         [](MainWindow& f) {
             EXPECT_EQ(platform::fromQColor(f.state().colors.text), 0xFF00u);
             EXPECT_EQ(MathExpression::variableValues[0], 2);
         }},
        {"bounds without top are ignored", "[form]\nleft=10\nwidth=500\nheight=400\n",
         [](MainWindow& f) { EXPECT_EQ(f.frameGeometry().size(), QSize(300, 300)); }},
        {"font of its own", "[pad]\nfont=\"DejaVu Serif\", 14, [Italic], [$000000FF]\n",
         [](MainWindow& f) {
             // The size is in points and the bracketed number is a colour with red in the low
             // byte, so $000000FF gives pure red text.
             EXPECT_EQ(controls::pad(f)->font().family(), "DejaVu Serif");
             EXPECT_EQ(controls::pad(f)->font().pointSize(), 14);
             EXPECT_TRUE(controls::pad(f)->font().italic());
             EXPECT_FALSE(controls::pad(f)->font().bold());
             EXPECT_EQ(controls::pad(f)->palette().color(QPalette::Text), QColor(Qt::red));
         }},
    };
    for (const Case& c : cases) {
        // Each round replaces the settings file and clears the variables, so a value seen by one
        // check cannot stem from the row before.
        put(ini(), c.file);
        MathExpression::resetVars();
        auto form = start();
        SCOPED_TRACE(c.name);
        c.check(*form);
    }
}

TEST_F(MainWindowSettings, FunctionPanelDraggedToZeroIsStoredAsOnePixel)
{
    auto form = start();
    // A width of 0 is what a drag can leave. It is stored as 1, the same width a collapse by
    // command has.
    form->setFunctionPanelWidth(0);
    EXPECT_EQ(stop(*form), QString());
    EXPECT_EQ(value("display", "functionswidth"), "1");
}

TEST_F(MainWindowSettings, ClearedVariablesLeaveNoKeys)
{
    put(ini(), "[vars]\nA=5\nQ=7\n; mine\n");
    auto form = start();
    EXPECT_EQ(MathExpression::variableValues[16], 7);
    // Index 16 is Q. Setting it to 0 has to remove its key from the file, while B, which was not
    // there, is added and the comment line stays.
    MathExpression::variableValues[16] = 0;
    MathExpression::variableValues[1] = 3;
    EXPECT_EQ(stop(*form), QString());
    EXPECT_EQ(keys("vars"), (QStringList{"A", "B"}));
    EXPECT_TRUE(contents(ini()).contains("; mine"));
}

TEST_F(MainWindowSettings, VariablesReadUnderEitherDecimalSeparator)
{
    // The first window writes under the comma, the second reads under the point, and the third
    // reads the point form under the comma. Each has to get 1.5, whatever the separator of the
    // moment.
    zembo::DecimalSeparator = ',';
    {
        auto form = start();
        MathExpression::variableValues[0] = 1.5L;
        EXPECT_EQ(stop(*form), QString());
    }
    EXPECT_EQ(value("vars", "A"), "1,5") << "written with the locale's separator";
    zembo::DecimalSeparator = '.';
    MathExpression::resetVars();
    {
        auto form = start();
        EXPECT_EQ(MathExpression::variableValues[0], 1.5L);
        EXPECT_EQ(stop(*form), QString());
    }
    EXPECT_EQ(value("vars", "A"), "1.5");
    zembo::DecimalSeparator = ',';
    MathExpression::resetVars();
    auto form = start();
    EXPECT_EQ(MathExpression::variableValues[0], 1.5L);
}

TEST_F(MainWindowSettings, VariablesBeyondTheDoubleRangeSurviveARestart)
{
    // One variable, the text its value is made from, and the text expected in the file under the
    // given separator.
    struct Case {
        int letter;
        const char* value;  // as the engine reads it
        const char* stored; // under the given separator
        char separator;
    };
    const Case cases[] = {
        {0, "1.97926189010501E4930", "1.97926189010501E4930", '.'}, // 1754!
        {1, "-1E-600", "-1E-600", '.'},
        {2, "1.18973149535723E4932", "1.18973149535723E4932", '.'}, // near the largest
        {3, "2.5E-4000", "2,5E-4000", ','},
        {4, "0.333333333333333", "0,333333333333333", ','}, // within the double range as before
        {5, "1E300", "1E300", '.'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The value texts use the point, so they are converted under it before the row's own
        // separator is set for the window.
        zembo::DecimalSeparator = '.';
        const zembo::Extended expected = zembo::textToFloat(c.value);
        MathExpression::resetVars();
        zembo::DecimalSeparator = c.separator;
        {
            auto form = start();
            MathExpression::variableValues[c.letter] = expected;
            EXPECT_EQ(stop(*form), QString());
        }
        // The key is the letter counted from A, so 3 gives "D". The closing null makes it usable
        // as a C string.
        const char key[] = {char('A' + c.letter), '\0'};
        EXPECT_EQ(value("vars", key), c.stored);
        MathExpression::resetVars();
        // Read back under the other separator too.
        for (char separator : {c.separator, c.separator == '.' ? ',' : '.'}) {
            zembo::DecimalSeparator = separator;
            auto form = start();
            EXPECT_EQ(MathExpression::variableValues[c.letter], expected) << separator;
            // Hidden and not closed, so no save rewrites the file and the second separator reads
            // the same text as the first.
            form->hide();
            MathExpression::resetVars();
        }
    }
}

TEST_F(MainWindowSettings, BoundsAreTheOuterFrame)
{
    put(ini(), "[form]\ntop=40\nleft=30\nwidth=420\nheight=310\n");
    auto form = start();
    // The stored numbers describe the window with its frame, so they are compared with
    // frameGeometry() and not with geometry().
    EXPECT_EQ(form->frameGeometry(), QRect(30, 40, 420, 310));
    // move() places the frame's corner, so 60 and 70 are expected in the file as they are, and the
    // size stays the same.
    form->move(60, 70);
    EXPECT_EQ(stop(*form), QString());
    EXPECT_EQ(value("form", "left"), "60");
    EXPECT_EQ(value("form", "top"), "70");
    EXPECT_EQ(value("form", "width"), "420");
    EXPECT_EQ(value("form", "height"), "310");
}

TEST_F(MainWindowSettings, TopAloneMovesOnlyTheTopEdge)
{
    // top counts without the other keys, whereas left, width and height without top are ignored,
    // as a row of OddValuesOfTheSettingsFile shows.
    put(ini(), "[form]\ntop=50\n");
    auto form = start();
    EXPECT_EQ(form->frameGeometry().top(), 50);
}

TEST_F(MainWindowSettings, BoundsNoScreenShowsMoveOntoTheNearestScreen)
{
    const QRect screen = App().primaryScreen()->availableGeometry();
    put(ini(), QStringLiteral("[form]\ntop=%1\nleft=%2\nwidth=200\nheight=150\n")
                   .arg(screen.bottom() + 5000)
                   .arg(screen.right() + 5000)
                   .toLatin1());
    auto form = start();
    // A QRect's right() is left + width - 1, so a width of 200 ends at the screen's edge when left
    // is right() - 199; the same goes for 149 and the height.
    EXPECT_EQ(form->frameGeometry(), QRect(screen.right() - 199, screen.bottom() - 149, 200, 150));
}

TEST_F(MainWindowSettings, StoredBoundsLargerThanTheScreenOrWithoutAreaOpenOnIt)
{
    const QRect screen = App().primaryScreen()->availableGeometry();
    // The default 300 x 300 frame in the middle of the screen, used when the stored width or
    // height is not positive.
    const QRect centred = [&] {
        QRect r(0, 0, 300, 300);
        r.moveCenter(screen.center());
        return r;
    }();
    struct Case {
        const char* form;
        QRect expected;
    };
    // Frames too large are cut to the screen, and an edge already on it stays: the first row keeps
    // top 40 and height 136 while its left and width become the screen's. The last two rows have
    // no area and give the centred default.
    const Case cases[] = {
        {"top=40\nleft=-2252\nwidth=32767\nheight=136", {screen.left(), 40, screen.width(), 136}},
        {"top=0\nleft=0\nwidth=2147483647\nheight=2147483647", screen},
        {"top=-99999999999\nleft=99999999999\nwidth=2147483647\nheight=-5", centred},
        {"top=10\nleft=10\nwidth=0\nheight=400", centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        put(ini(), QByteArray("[form]\n") + c.form + "\n");
        auto form = start();
        EXPECT_EQ(form->frameGeometry(), c.expected);
        EXPECT_EQ(stop(*form), QString());
    }
}

// While the window manager reparents the window, the frame can read as its first 1x1
// frame (margins 0, 0, -299, -299): such a frame must not size the window.
TEST_F(MainWindowSettings, FrameReadMidReparentingDoesNotSizeTheWindow)
{
    QElapsedTimer clock;
    const QMargins frame(1, 20, 1, 5);
    // The hook stands in for the window manager. From the first query on it reports the odd
    // margins for 60 ms, then the proper ones.
    windowBounds::setFrameMarginsForTesting([&](const QWidget&) {
        if (!clock.isValid()) clock.start();
        return clock.elapsed() < 60 ? QMargins(0, 0, -299, -299) : frame;
    });
    // Removes the hook however the test is left. It is declared after clock and frame, so it runs
    // before they are destroyed; the hook refers to both.
    struct Restore {
        ~Restore() { windowBounds::setFrameMarginsForTesting({}); }
    } restore;
    for (const char* stored : {"", "[form]\ntop=40\nleft=30\nwidth=420\nheight=310\n"}) {
        SCOPED_TRACE(stored);
        // An invalid clock starts again at the next query, so each window gets its own 60 ms of
        // wrong margins.
        clock.invalidate();
        put(ini(), stored);
        auto form = start();
        // Waits well past those 60 ms, so the window has had time to be sized with the right
        // margins.
        QTest::qWait(200);
        // The inner size is the frame less its margins: 420 - 1 - 1 = 418 and 310 - 20 - 5 = 285.
        // The default 300 x 300 gives 298 x 275 in the same way.
        EXPECT_EQ(form->geometry().size(), (*stored ? QSize(418, 285) : QSize(298, 275)));
        if (*stored) {
            // The frame's corner is at 30, 40; its left margin 1 and top margin 20 put the
            // contents at 31, 60.
            EXPECT_EQ(form->geometry().topLeft(), QPoint(31, 60));
        }
        EXPECT_EQ(windowBounds::frameBounds(*form).size(), (*stored ? QSize(420, 310) : QSize(300, 300)));
        EXPECT_EQ(stop(*form), QString());
        EXPECT_EQ(value("form", "width"), *stored ? "420" : "300");
        EXPECT_EQ(value("form", "height"), *stored ? "310" : "300");
    }
}

TEST_F(MainWindowSettings, NearestScreen)
{
    // Two screens side by side, 1800 pixels wide together and of unequal height. No window is
    // needed, because the function works on plain rectangles.
    const QList<QRect> screens{{0, 0, 1000, 800}, {1000, 0, 800, 600}};
    struct Case {
        // A frame that shows at all and fits stays put. One at 1700, 700 lies below the second
        // screen and moves until its edges fit: 1800 - 300 = 1500 and 600 - 300 = 300.
        QRect frame, expected;
    };
    // clang-format off
    const Case cases[] = {
        {{10, 10, 300, 300}, {10, 10, 300, 300}},          // on a screen: as it is
        {{-290, 10, 300, 300}, {-290, 10, 300, 300}},      // partly shown: as it is
        {{1700, 700, 300, 300}, {1500, 300, 300, 300}},    // below the second screen
        {{-5000, -5000, 300, 300}, {0, 0, 300, 300}},
        {{3000, 100, 2000, 2000}, {1000, 0, 800, 600}},    // clipped to the screen
        {{-2252, 40, 32767, 136}, {0, 40, 1800, 136}},     // wider than the screens: clipped, kept on them
        {{500, 300, 5000, 5000}, {0, 0, 1800, 800}},
        {{200, 100, 1500, 300}, {200, 100, 1500, 300}},    // across both screens: as it is
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(windowBounds::onNearestScreen(c.frame, screens), c.expected) << c.frame.x();
}

TEST_F(MainWindowSettings, WorkspaceSurvivesARestartWithItsColours)
{
    {
        auto form = start();
        type(*form, "3+4", platform::fromQColor(form->state().colors.text));
        type(*form, "\n 7", platform::fromQColor(form->state().colors.answer));
        type(*form, "\n", platform::fromQColor(form->state().colors.text));
        EXPECT_EQ(stop(*form), QString());
    }
    auto form = start();
    EXPECT_EQ(lines(*form), "3+4\n 7\n");
    EXPECT_EQ(platform::fromQColor(controls::pad(*form)->charColor(0)), 0xFFFFFFu);
    // In "3+4\n 7\n" position 3 is the line break and 4 the blank, so 5 is the answer's digit.
    EXPECT_EQ(platform::fromQColor(controls::pad(*form)->charColor(5)), 0x00FFFFu);
    EXPECT_TRUE(controls::pad(*form)->charBold(5));
    EXPECT_EQ(controls::pad(*form)->selStart(), controls::pad(*form)->textLength()) << "typing goes on at the end";
    // Loading must leave no undo step, or Ctrl+Z after a start would empty the pad.
    EXPECT_FALSE(controls::pad(*form)->document()->isUndoAvailable());
}

// The font the pad is made with ("Verdana", bold, 13 pixels high), which it keeps until
// the stored font follows the show.
bool HasTheDesignFont(const QWidget& pad)
{
    const QFont& font = pad.font();
    // pixelSize() is -1 for a font set in points, as the stored ones are, so a stored Verdana does
    // not pass for this one.
    return font.family() == zembo::screenFamily(QStringLiteral("Verdana")) && font.pixelSize() == 13 && font.bold();
}

// The first paint shows a stored workspace in the pad's own font; the stored font follows.
TEST_F(MainWindowSettings, AWorkspaceIsShownInThePadsFontUntilTheStoredOneFollows)
{
    put(ini(), "[pad]\nfont=\"DejaVu Serif\", 14, [Italic], [clWhite]\n");
    put(wrk(), "{\\rtf1 12+1\\par}");
    const QString boxes = Answer([&] {
        // The window is made here and not by start(), which would process events and so let the
        // stored font arrive before the checks.
        MainWindow form;
        form.show();
        // No events have been processed by hand yet: the text is already there after show(), while
        // the font is still the one the pad was made with.
        EXPECT_EQ(controls::pad(form)->toPlainText(), "12+1");
        EXPECT_TRUE(HasTheDesignFont(*controls::pad(form))) << controls::pad(form)->font().toString().toStdString();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(controls::pad(form)->font().family(), "DejaVu Serif");
        EXPECT_TRUE(controls::pad(form)->font().italic());
        form.close();
    });
    EXPECT_EQ(boxes, QString());
}

// The stored font follows the window's first frame; a window that never reaches the
// screen (kept off it here, as a minimized one is) takes it all the same.
TEST_F(MainWindowSettings, AWindowNeverExposedStillTakesTheStoredFont)
{
    put(ini(), "[pad]\nfont=\"DejaVu Serif\", 14, [Italic], [clWhite]\n");
    const QString boxes = Answer([&] {
        MainWindow form;
        // The window counts as shown for Qt but does not reach the screen, so no first frame comes
        // to set off the font change.
        form.setAttribute(Qt::WA_DontShowOnScreen);
        form.show();
        QCoreApplication::processEvents();
        ASSERT_FALSE(form.windowHandle() && form.windowHandle()->isExposed());
        // Returns as soon as the font has arrived; the 5 seconds are only the limit for a failure.
        EXPECT_TRUE(QTest::qWaitFor([&] { return controls::pad(form)->font().family() == "DejaVu Serif"; }, 5000))
            << controls::pad(form)->font().toString().toStdString();
        EXPECT_TRUE(controls::pad(form)->font().italic());
        form.close();
    });
    EXPECT_EQ(boxes, QString());
}

TEST_F(MainWindowSettings, PlainTextWorkspaceLoadsAsPlainText)
{
    // The content does not begin as RTF does, so it is taken as text and gets the pad's text
    // colour.
    put(wrk(), "1+1\n 2\n");
    auto form = start();
    EXPECT_EQ(lines(*form), "1+1\n 2\n");
    EXPECT_EQ(platform::fromQColor(controls::pad(*form)->charColor(0)),
              platform::fromQColor(form->state().colors.text));
}

TEST_F(MainWindowSettings, WorkspaceIsLeftAloneWhenSavingIsOff)
{
    put(ini(), "[display]\nsaveworkspace=0\n");
    put(wrk(), "{\\rtf1 kept}");
    // With saving off the file is neither loaded at the start nor written at the close, so its
    // content stays byte for byte.
    auto form = start();
    EXPECT_EQ(lines(*form), "");
    type(*form, "new", platform::fromQColor(form->state().colors.text));
    EXPECT_EQ(stop(*form), QString());
    EXPECT_EQ(contents(wrk()), "{\\rtf1 kept}");
}

TEST_F(MainWindowSettings, AShowStoppedByABadColourLosesNothingStored)
{
    // anscolor does not convert and stops the start-up there. bkgcolor was read before it;
    // rwcolor, the font, the variables and the workspace had not been reached.
    const QByteArray stored = "[pad]\nbkgcolor=102030\nanscolor=XYZ\nrwcolor=00FF00\nfont=\"Mine\", 9, [], [clRed]\n"
                              "[vars]\nA=5\n";
    put(ini(), stored);
    put(wrk(), "{\\rtf1 my tape\\par}");
    QString boxes;
    auto form = start(&boxes);
    EXPECT_EQ(boxes, "'$' is not a valid integer value");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(lines(*form), "") << "the workspace was not reached";
    type(*form, "typed after the error", platform::fromQColor(form->state().colors.text));
    EXPECT_EQ(stop(*form), QString());
    // A close writes back what the start managed to read. Writing the rest as well would replace
    // the stored tape, font and variables with defaults.
    EXPECT_EQ(contents(wrk()), "{\\rtf1 my tape\\par}");
    EXPECT_EQ(value("pad", "anscolor"), "XYZ");
    EXPECT_EQ(value("pad", "rwcolor"), "00FF00");
    EXPECT_EQ(value("pad", "font"), "\"Mine\", 9, [], [clRed]");
    EXPECT_EQ(value("vars", "A"), "5");
    EXPECT_EQ(value("pad", "bkgcolor"), "102030") << "read, so written back";
}

TEST_F(MainWindowSettings, AShowStoppedEarlyLeavesReadableColours)
{
    struct Case {
        const char* name;
        QByteArray ini;
        bool workspaceIsAFolder;
        // The text colour that has to be in use after the failed start, which depends on how far
        // the start got.
        platform::ColorRef text;
    } cases[] = {
        {"the first colour fails", "[pad]\nbkgcolor=ZZZ\n", false, 0xFFFFFF},
        // The colours apply together, so none of them does.
        {"a later colour fails", "[pad]\nbkgcolor=FFFFFF\ncolor=000080\nanscolor=XYZ\n", false, 0xFFFFFF},
        {"the workspace cannot be read", "[pad]\nbkgcolor=FFFFFF\ncolor=000000\n", true, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(ini(), c.ini);
        // The round before may have left a file or a folder under this name, and each call removes
        // one of the two kinds.
        QFile::remove(wrk());
        QDir().rmdir(wrk());
        if (c.workspaceIsAFolder) {
            ASSERT_TRUE(QDir().mkdir(wrk()));
        }
        QString boxes;
        auto form = start(&boxes);
        EXPECT_FALSE(boxes.isEmpty());
        EXPECT_EQ(platform::fromQColor(controls::pad(*form)->insertionColor()), c.text);
        const QPalette list = controls::functionList(*form)->palette();
        // The list follows the pad's colours, and its text must differ from its background, or the
        // failed start would leave it unreadable.
        EXPECT_EQ(platform::fromQColor(list.color(QPalette::Text)), c.text);
        EXPECT_NE(list.color(QPalette::Text), list.color(QPalette::Base));
        EXPECT_NE(controls::pad(*form)->palette().color(QPalette::Base), platform::toQColor(c.text));
        // The stored font comes after the colours and the workspace, so in all three rows the pad
        // still has the font it was made with.
        EXPECT_TRUE(HasTheDesignFont(*controls::pad(*form))) << controls::pad(*form)->font().toString().toStdString();
        stop(*form);
    }
}

// Things that can stand where a file is expected, and the reason the start gives.
struct OddFile {
    const char* kind;
    // Creates the object at the given path and returns whether that worked.
    std::function<bool(const QString&)> make;
    // The end of the message box text, after the file's name.
    const char* reason;
};

// Opening a FIFO for reading waits for a writer, and /dev/zero has no end, so a start that simply
// read either would hang or run out of memory. The checks have to come before any reading.
const OddFile kOddFiles[] = {
    {"folder", [](const QString& p) { return QDir().mkdir(p); }, "Is a directory"},
    {"FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
     "It is not a regular file."},
    {"link to /dev/zero",
     [](const QString& p) { return ::symlink("/dev/zero", QFile::encodeName(p).constData()) == 0; },
     "It is not a regular file."},
};

// The first call clears a folder with its content, the second a file, a FIFO or a link. For a link
// it is the link that goes, not its target.
void RemoveAny(const QString& path)
{
    QDir(path).removeRecursively();
    QFile::remove(path);
}

// Compares type and size without opening anything, since reading a FIFO or /dev/zero would not
// come to an end.
bool SameKind(const QFileInfo& a, const QFileInfo& b)
{
    return a.isDir() == b.isDir() && a.isSymLink() == b.isSymLink() && a.isFile() == b.isFile() && a.size() == b.size();
}

TEST_F(MainWindowSettings, OddWorkspaceFilesAreNeitherReadNorReplaced)
{
    std::vector<OddFile> kinds(std::begin(kOddFiles), std::end(kOddFiles));
    kinds.push_back({"file beyond 256 MiB",
                     [](const QString& p) {
                         QFile f(p);
                         // One byte over the limit, 268435457 in all. The length is set with
                         // resize(), so the test writes no content itself.
                         return f.open(QIODevice::WriteOnly) && f.resize((qint64(256) << 20) + 1);
                     },
                     "File too large"});
    for (const OddFile& odd : kinds) {
        SCOPED_TRACE(odd.kind);
        put(ini(), "[pad]\nfont=\"Arial\", 14, [Italic], [clRed]\n");
        RemoveAny(wrk());
        ASSERT_TRUE(odd.make(wrk()));
        const QFileInfo before(wrk());
        QString boxes;
        auto form = start(&boxes);
        // The start names the file and the reason in one box, whatever kind of object it met.
        EXPECT_EQ(boxes, "Cannot open file \"" + wrk() + "\". " + odd.reason);
        // Index 2 is C. It is changed after the failed start, to show that a close still saves
        // what had been read before the workspace failed.
        MathExpression::variableValues[2] = 9;
        EXPECT_EQ(stop(*form), QString());
        EXPECT_TRUE(SameKind(QFileInfo(wrk()), before));
        EXPECT_EQ(value("pad", "font"), "\"Arial\", 14, [Italic], [clRed]") << "the font was never applied";
        EXPECT_EQ(value("vars", "C"), "9") << "the variables were read, so they are saved";
    }
}

TEST_F(MainWindowSettings, OddSettingsFilesStopTheShowAndAreNeverReplaced)
{
    for (const OddFile& odd : kOddFiles) {
        SCOPED_TRACE(odd.kind);
        RemoveAny(ini());
        ASSERT_TRUE(odd.make(ini()));
        const QFileInfo before(ini());
        QString boxes;
        // The settings are read first, so a failure here ends the start-up before the workspace is
        // touched.
        auto form = start(&boxes);
        EXPECT_EQ(boxes, "Cannot open file \"" + ini() + "\". " + odd.reason);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->frameGeometry().size(), QSize(300, 300));
        type(*form, "typed", platform::fromQColor(form->state().colors.text));
        EXPECT_EQ(stop(*form), QString()) << "nothing was read, so nothing is written";
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(SameKind(QFileInfo(ini()), before));
        // The workspace was not read either, so the typed text must not create one.
        EXPECT_FALSE(QFileInfo::exists(wrk()));
    }
}

TEST_F(MainWindowSettings, ADamagedWorkspaceIsKeptOnceBeforeItIsReplaced)
{
    QTextDocument long_;
    QTextCursor cursor(&long_);
    // Enough lines to push the RTF past 64 KiB, which the assertion below makes sure of.
    for (int i = 0; i < 3000; ++i) cursor.insertText(QString("%1*3 line of the tape\n").arg(i));
    const QByteArray whole = platform::writeRtf(long_);
    ASSERT_GT(whole.size(), 64 * 1024);
    // Half of the bytes leaves valid RTF at the beginning and no closing brace at the end.
    const QByteArray damaged = whole.left(whole.size() / 2); // cut off in the middle
    put(wrk(), damaged);
    const QString backup = wrk() + ".bak";
    {
        auto form = start();
        EXPECT_TRUE(controls::statusBar(*form)->panelText().contains(backup))
            << controls::statusBar(*form)->panelText().toStdString();
        // What can be read of a damaged file is still shown, from its first line on.
        EXPECT_TRUE(lines(*form).startsWith("0*3 line of the tape\n1*3"));
        type(*form, "\nafter", platform::fromQColor(form->state().colors.text));
        // This save replaces the damaged file, so its bytes must be in the backup by the time the
        // new content is in place.
        EXPECT_EQ(stop(*form), QString());
    }
    EXPECT_EQ(contents(backup), damaged);
    EXPECT_TRUE(contents(wrk()).contains("after"));
    {
        // The file now reads whole: the copy is not made again.
        put(backup, "earlier copy");
        auto form = start();
        EXPECT_FALSE(controls::statusBar(*form)->panelText().contains(backup));
        EXPECT_EQ(stop(*form), QString());
        EXPECT_EQ(contents(backup), "earlier copy");
    }
    // Within a run: the first save makes the copy, and says so.
    put(wrk(), "{\\rtf1 cut sho");
    auto form = start();
    // The command saves and reloads everything, so it reaches the same copy step as a close while
    // the window stays open.
    EXPECT_EQ(Answer([&] { controls::action(*form, "alwaysOnTopAction")->trigger(); }), QString());
    EXPECT_EQ(contents(backup), "{\\rtf1 cut sho");
    EXPECT_EQ(controls::statusBar(*form)->panelText(), "<!> the damaged workspace is kept as " + backup);
}

TEST_F(MainWindowSettings, AFailedSaveNamesTheSystemsReason)
{
    auto form = start();
    type(*form, "precious", platform::fromQColor(form->state().colors.text));
    // The same window is closed twice, since answering No keeps it open: first the workspace
    // cannot be written, then the settings.
    for (const QString& full : {wrk(), ini()}) {
        SCOPED_TRACE(full.toStdString());
        platform::setWriteStepHookForTesting([&](platform::WriteStep step, const QString& file) {
            return step == platform::WriteStep::Write && file.startsWith(full + ".tmp-") ? ENOSPC : 0;
        });
        const QString box = stop(*form, QMessageBox::No);
        // The hook stays set until it is replaced, so it is cleared before the checks and before
        // the next round.
        platform::setWriteStepHookForTesting({});
        const QString expected = full == wrk() ? "Cannot create file \"" + wrk() + "\". No space left on device"
                                               : "Unable to write to " + ini() + ". No space left on device";
        EXPECT_EQ(box, expected + "\n\nClose without saving?");
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(lines(*form), "precious");
}

// The system's reasons as a Russian user's locale words them, in the boxes of a
// start and of a close.
TEST_F(MainWindowSettings, SystemReasonsAreShownInTheUsersLanguage)
{
    // Holds for this test only. The locale has to exist on the machine, and the assertion says how
    // to get it when it does not.
    const test_locale::ScopedUserLocale russian("ru_RU.UTF-8");
    ASSERT_TRUE(russian.ok) << "ru_RU.UTF-8 could not be made (localedef, package locales)";
    ASSERT_TRUE(QDir().mkdir(wrk()));
    QString boxes;
    auto form = start(&boxes);
    // Only the system's reason is in the user's language; the words around it and the path stay as
    // they are.
    EXPECT_EQ(boxes,
              "Cannot open file \"" + wrk() + "\". \u042d\u0442\u043e \u043a\u0430\u0442\u0430\u043b\u043e\u0433");
    stop(*form);
    // The folder stands where the workspace belongs, so it has to go before the second start can
    // succeed.
    QDir().rmdir(wrk());

    form = start();
    platform::setWriteStepHookForTesting([&](platform::WriteStep step, const QString& file) {
        return step == platform::WriteStep::Write && file.startsWith(ini() + ".tmp-") ? ENOSPC : 0;
    });
    // Yes closes the window even though the settings were not written.
    const QString box = stop(*form, QMessageBox::Yes);
    platform::setWriteStepHookForTesting({});
    // "No space left on device"
    EXPECT_EQ(box, "Unable to write to " + ini()
                       + ". \u041d\u0430 \u0443\u0441\u0442\u0440\u043e\u0439\u0441\u0442\u0432\u0435 "
                         "\u043d\u0435 \u043e\u0441\u0442\u0430\u043b\u043e\u0441\u044c "
                         "\u0441\u0432\u043e\u0431\u043e\u0434\u043d\u043e\u0433\u043e "
                         "\u043c\u0435\u0441\u0442\u0430\n\nClose without saving?");
}

TEST_F(MainWindowSettings, TheCloseWritesEachFileOnceAndKeepsEveryOtherLine)
{
    // The file has a byte order mark, CRLF line ends, a key with blanks and quotes, an unknown
    // key, a foreign section, a byte that is not UTF-8, and a last line without an end. All but
    // the known keys must come through unchanged.
    const QByteArray mine = "\xEF\xBB\xBF; my notes\r\n[pad]\r\n  Color = \"00ff00\"  \r\nunknown=keep me\r\n\r\n"
                            "[other]\r\nname=caf\xE9\r\n[vars]\r\nA=5\r\n; end";
    put(ini(), mine);
    auto form = start();
    QMap<QString, int> writes;
    // Closes the window, counting the files it writes.
    const auto close = [&] {
        writes.clear();
        platform::setWriteStepHookForTesting([&](platform::WriteStep step, const QString& file) {
            // A write goes to a temporary file that is then renamed, so one rename counts as one
            // finished write. Returning 0 lets each step proceed.
            if (step == platform::WriteStep::Rename) ++writes[QFileInfo(file).fileName()];
            return 0;
        });
        EXPECT_EQ(stop(*form), QString());
        platform::setWriteStepHookForTesting({});
    };
    MathExpression::variableValues[1] = 2;
    close();
    EXPECT_EQ(writes, (QMap<QString, int>{{"zembocalc.ini", 1}, {"zembocalc.wrk", 1}}));
    const QByteArray after = contents(ini());
    // The known key is rewritten in the window's own form, lower case and without quotes, in its
    // old place. The mark, the comment and the unknown key around it stay.
    EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF; my notes\r\n[pad]\r\ncolor=00FF00\r\nunknown=keep me\r\n"));
    // New keys join the end of their section: those of [pad] go before the blank line, and B
    // follows A ahead of the closing comment.
    EXPECT_TRUE(after.contains("\r\n\r\n[other]\r\nname=caf\xE9\r\n[vars]\r\nA=5\r\nB=2\r\n; end"));
    EXPECT_EQ(after.count('\n'), after.count("\r\n")) << "every new line ends as the file's lines do";
    // Hidden files are listed too, so a temporary file left behind would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"zembocalc.ini", "zembocalc.wrk"}));

    // A close that changes nothing writes nothing, and flushes nothing to disk.
    form = start();
    close();
    // firstKey() needs a map with entries. The message is built only when the check fails, and
    // then there is one.
    EXPECT_TRUE(writes.isEmpty()) << writes.firstKey().toStdString();
    EXPECT_EQ(contents(ini()), after);
}

TEST_F(MainWindowSettings, AFontTextThatDoesNotConvertKeepsThePadFont)
{
    put(ini(), "[pad]\nfont=\"DejaVu Serif\", big, [Italic], [clRed]\n");
    QString boxes;
    auto form = start(&boxes);
    // The size is not a number, so the whole font text is refused. Family and style are not
    // applied on their own, as the missing italic shows.
    EXPECT_EQ(boxes, "'big' is not a valid integer value");
    EXPECT_TRUE(HasTheDesignFont(*controls::pad(*form))) << controls::pad(*form)->font().toString().toStdString();
    EXPECT_FALSE(controls::pad(*form)->font().italic());
}

TEST_F(MainWindowSettings, AFailedSaveAsksAndKeepsTheWindowByDefault)
{
    auto form = start();
    type(*form, "precious", platform::fromQColor(form->state().colors.text));
    // The subfolder does not exist, so the settings file cannot be created, while the workspace
    // keeps its usable name.
    form->setFileNames(dir.filePath("missing/zembocalc.ini"), form->workspaceFile());
    const QString box = stop(*form, QMessageBox::No);
    EXPECT_EQ(box, "Unable to write to " + form->settingsFileName()
                       + ". No such file or directory\n\nClose without saving?");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(lines(*form), "precious");

    form->setFileNames(ini(), form->workspaceFile());
    // Now the other way round: the settings can be written and the workspace cannot.
    form->setFileNames(form->settingsFileName(), dir.filePath("missing/zembocalc.wrk"));
    EXPECT_TRUE(stop(*form, QMessageBox::No).startsWith("Cannot create file \"" + form->workspaceFile() + "\". "));
    EXPECT_TRUE(form->isVisible());
    stop(*form, QMessageBox::Yes);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowSettings, AlwaysOnTopSavesAndReloadsEverything)
{
    auto form = start();
    MathExpression::variableValues[0] = 1.0L / 3;
    type(*form, "1/3", platform::fromQColor(form->state().colors.text));
    EXPECT_EQ(Answer([&] { controls::action(*form, "alwaysOnTopAction")->trigger(); }), QString());
    EXPECT_TRUE(controls::action(*form, "alwaysOnTopAction")->isChecked());
    EXPECT_EQ(value("display", "alwaysontop"), "1");
    // Memory held the full 1.0L / 3 before the command. Finding the 15-digit value afterwards
    // shows that the variables were read back from the file.
    EXPECT_EQ(MathExpression::variableValues[0], zembo::textToFloat("0.333333333333333"));
    EXPECT_EQ(lines(*form), "1/3");

    // A save that fails reads nothing back, so the pad keeps what is on it.
    type(*form, "\nmore", platform::fromQColor(form->state().colors.text));
    form->setFileNames(form->settingsFileName(), dir.filePath("missing/zembocalc.wrk"));
    EXPECT_TRUE(
        Answer([&] { controls::action(*form, "alwaysOnTopAction")->trigger(); }).startsWith("Cannot create file"));
    EXPECT_EQ(lines(*form), "1/3\nmore");
}

TEST_F(MainWindowSettings, TerminationSignalsSaveAsACloseDoes)
{
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signo);
        auto form = start();
        // The signal's number makes the text differ per round. The workspace carries over from one
        // round to the next, so a common text could be left from an earlier one.
        const QString text = QString("kept by signal %1").arg(signo);
        type(*form, text, platform::fromQColor(form->state().colors.text));
        std::raise(signo);
        // The window closes from the event loop and not inside raise(), so events are processed
        // for a moment before the checks.
        QTest::qWait(50);
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(contents(wrk()).contains(text.toLatin1()));
    }
}

// The pad as a copy of it gives it: every character with its colour and boldness, and
// the look of each empty line.
QString CopiedPad(const MainWindow& form)
{
    // A cursor of its own, so selecting the whole document leaves the pad's caret and selection
    // alone.
    QTextCursor all(controls::pad(form)->document());
    all.select(QTextCursor::Document);
    return QTextDocumentFragment(all).toHtml();
}

TEST_F(MainWindowSettings, ARestartGivesBackThePadAsItWasShown)
{
    const struct {
        const char* theme;
        const char* font;
    } cases[] = {
        {nullptr, nullptr},
        {"themeWhiteFluffyAction", "fontTahomaAction"},
        {"themeOrangeZemboAction", "fontArialAction"},
        {"themeBlackCatAction", "fontSize14Action"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme ? c.theme : "first start");
        // Both files go, so each round begins from a first start and not from the theme and font
        // of the round before.
        QFile::remove(ini());
        QFile::remove(wrk());
        QString before;
        {
            auto form = start();
            if (c.theme) form->findChild<QAction*>(c.theme)->trigger();
            if (c.font) form->findChild<QAction*>(c.font)->trigger();
            // Lines before the first answer, an answer with a line typed behind it, and
            // an empty last line after an answer.
            for (const char* line : {"a=5", "1+1", "*3", ""}) {
                QTest::keyClicks(controls::pad(*form), line);
                QTest::keyClick(controls::pad(*form), Qt::Key_Return);
            }
            // "a=5" gives no answer line. "1+1" gives " 2" with the caret behind it, so "*3" makes
            // that line " 2*3" with the answer " 6", and the last Return leaves an empty line.
            ASSERT_EQ(lines(*form), "a=5\n1+1\n 2*3\n 6\n");
            // Taken before the close, so it holds the pad as the user last saw it.
            before = CopiedPad(*form);
            EXPECT_EQ(stop(*form), QString());
            EXPECT_FALSE(contents(wrk()).contains("\\cf0 ")) << "text saved without its colour";
        }
        auto form = start();
        EXPECT_EQ(CopiedPad(*form), before);
        // Typing goes on at the end in the typed look.
        QTest::keyClicks(controls::pad(*form), "9");
        // The typed character is the last one in the pad, so its position is the length less one.
        const int typed = controls::pad(*form)->textLength() - 1;
        EXPECT_EQ(controls::pad(*form)->lineText(controls::pad(*form)->lineCount() - 1), "9");
        EXPECT_EQ(platform::fromQColor(controls::pad(*form)->charColor(typed)),
                  platform::fromQColor(form->state().colors.text));
        EXPECT_TRUE(controls::pad(*form)->charBold(typed));
        EXPECT_EQ(stop(*form), QString());
    }
}

TEST_F(MainWindowSettings, CtrlQClosesTheWindowAsItsCloseButtonDoes)
{
    auto form = start();
    form->activateWindow();
    // Shortcuts reach only the active window, and activation may take a while, so the test waits
    // for it and stops if it does not come.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    controls::pad(*form)->setFocus();
    QTest::keyClicks(controls::pad(*form), "kept by Ctrl+Q");
    QTest::keyClick(controls::pad(*form), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(contents(wrk()).contains("kept by Ctrl+Q"));
}

} // namespace
