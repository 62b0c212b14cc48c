// SPDX-License-Identifier: GPL-3.0-or-later
// The rich-edit operations the pad handlers rely on, and the key codes they see.
#include "UiTestSupport.h"

#include "base/NumberText.h"
#include "platform/HandlerGuard.h"
#include "platform/RichEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Checks the edit control by itself, without a main window: positions and lines, selection,
// insertion attributes, pasting and the key signals. Each test gets a fresh control holding the
// same four lines, and tests about typing empty it first. Positions count from 0 over the whole
// text with one character for each line break, and the expected numbers in the tests follow from
// that.
struct RichEditTest : ::testing::Test {
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built.
        uitest::app();
        edit = std::make_unique<platform::RichEdit>();
        edit->show();
        edit->setPlainText("abc\nde\n\nfghij");
    }
    std::unique_ptr<platform::RichEdit> edit;
};

TEST_F(RichEditTest, LinesAndPositions)
{
    // The lengths 3, 2, 0 and 5 plus three line breaks make 13.
    EXPECT_EQ(edit->lineCount(), 4);
    EXPECT_EQ(edit->textLength(), 13);
    const struct {
        int line, index, length;
        // The last row asks for a line beyond the end: its index is -1, its length 0 and its text
        // empty.
        const char* text;
    } lines[] = {{0, 0, 3, "abc"}, {1, 4, 2, "de"}, {2, 7, 0, ""}, {3, 8, 5, "fghij"}, {4, -1, 0, ""}};
    for (const auto& l : lines) {
        EXPECT_EQ(edit->lineIndex(l.line), l.index) << l.line;
        EXPECT_EQ(edit->lineLength(l.line), l.length) << l.line;
        EXPECT_EQ(edit->lineText(l.line), l.text) << l.line;
    }
    // Position 5 is the "e" of the second line and 7 is the empty third line itself; 99 lies past
    // the end and counts as the last line.
    EXPECT_EQ(edit->lineFromChar(5), 1);
    EXPECT_EQ(edit->lineFromChar(7), 2);
    EXPECT_EQ(edit->lineFromChar(99), 3);
    // -1: the caret's line, or the start of the selection.
    edit->setSel(9, 2);
    EXPECT_EQ(edit->selStart(), 2);
    EXPECT_EQ(edit->lineFromChar(-1), 0);
    EXPECT_EQ(edit->lineIndex(-1), 0);
}

TEST_F(RichEditTest, ANegativePositionIsTheEnd)
{
    edit->setSel(-1, -1);
    EXPECT_EQ(edit->selStart(), 13);
    edit->setSel(0, -1);
    EXPECT_EQ(edit->selEnd(), 13);
    EXPECT_EQ(edit->selStart(), 0);
}

TEST_F(RichEditTest, ReplacedTextTakesTheInsertionAttributes)
{
    edit->setSel(4, 6);
    edit->setSel(6, 6);
    // Set while nothing is selected, so the colour and weight wait for the text inserted next: "X"
    // lands at 6 and "Y" at 7.
    edit->setInsertionAttributes(platform::toQColor(0x00FFFF), true);
    edit->replaceSel("XY");
    EXPECT_EQ(edit->lineText(1), "deXY");
    EXPECT_EQ(platform::fromQColor(edit->charColor(6)), 0x00FFFFu);
    EXPECT_TRUE(edit->charBold(7));
    EXPECT_EQ(platform::fromQColor(edit->insertionColor()), 0x00FFFFu);
    // A selection keeps its colours when only the insertion point is asked to change.
    edit->setSel(6, 8);
    edit->setInsertionAttributes(platform::toQColor(0xFFFFFF), false);
    EXPECT_EQ(platform::fromQColor(edit->charColor(6)), 0x00FFFFu);
}

TEST_F(RichEditTest, EveryLineStaysOneParagraph)
{
    edit->setPlainText("");
    QTest::keyClicks(edit.get(), "1+2");
    // A plain Qt text edit answers Shift+Return with a line separator inside the same paragraph.
    // Here it has to start a new line, or line numbers and paragraphs would drift apart.
    QTest::keyClick(edit.get(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit.get(), "3");
    EXPECT_EQ(edit->lineCount(), 2);
    EXPECT_EQ(edit->lineText(1), "3");

    auto* pasted = new QMimeData;
    pasted->setHtml("<table><tr><td>4</td></tr></table>");
    // The clipboard offers a table and a plain text. Only the plain text has a 5 and a 6, so the
    // result shows which was taken; the CR LF pair and the U+2028 separator each become one line
    // break.
    pasted->setText(QString::fromUtf8("4\r\n5\u2028"
                                      "6"));
    // The clipboard takes ownership of the data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(pasted);
    edit->paste();
    EXPECT_EQ(uitest::padText(*edit), QStringList({"1+2", "34", "5", "6"}));
}

TEST_F(RichEditTest, ReceiversSeeQtKeysAndMayTakeAKey)
{
    std::vector<int> down, up;
    QObject::connect(edit.get(), &platform::RichEdit::keyPressed, [&](QKeyEvent* event) {
        down.push_back(event->key());
        // An accepted key is not typed, which is why the final text has no "x", though both the
        // press and the release of X are reported.
        if (event->key() == Qt::Key_X) event->accept();
    });
    QObject::connect(edit.get(), &platform::RichEdit::keyReleased,
                     [&](int key, Qt::KeyboardModifiers) { up.push_back(key); });
    edit->setPlainText("");
    QTest::keyClick(edit.get(), Qt::Key_A);
    QTest::keyClick(edit.get(), Qt::Key_X);
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClick(edit.get(), Qt::Key_Period);
    // Reaches the receivers as a press only, so End is in the first list and not in the second.
    edit->sendEndKey();
    EXPECT_EQ(down, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_Return, Qt::Key_Period, Qt::Key_End}));
    EXPECT_EQ(up, (std::vector<int>{Qt::Key_A, Qt::Key_X, Qt::Key_Return, Qt::Key_Period}));
    EXPECT_EQ(edit->toPlainText(), "a\n.");
}

TEST_F(RichEditTest, AReceiverThatFailsAndTakesTheKeyShowsItsMessageAndTheKeyIsDropped)
{
    edit->setPlainText("");
    QObject::connect(edit.get(), &platform::RichEdit::keyPressed, [&](QKeyEvent* event) {
        // runGuarded catches the exception, shows its message and returns false; accepting the
        // event then keeps the "a" out of the text.
        if (!platform::runGuarded(edit.get(), [] { throw std::runtime_error("handler failed"); })) event->accept();
    });
    const QString message = uitest::answerModalBox([&] { QTest::keyClick(edit.get(), Qt::Key_A); });
    EXPECT_EQ(message, "handler failed");
    EXPECT_EQ(edit->toPlainText(), "");
}

TEST_F(RichEditTest, TheKeypadDecimalKeyTypesTheNumbersSeparator)
{
    edit->setPlainText("");
    // The same key code comes twice, and only the keypad modifier turns it into the decimal
    // separator. The expected text is built from the current separator, so the test holds for a
    // point as well as a comma.
    QTest::keyClick(edit.get(), Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClick(edit.get(), Qt::Key_Comma);
    EXPECT_EQ(edit->toPlainText(), QString(QLatin1Char(zembo::DecimalSeparator)) + ",");
}

} // namespace
