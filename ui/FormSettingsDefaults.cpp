// The settings handlers as they behave with an empty settings file: the defaults
// every later value is read over.
#include "ui/zemboCalcMain.h"

#include "platform/RichEdit.h"

namespace {
// Gives the form its fixed defaults in two steps. FormShow sets the colours, decimal places and
// bar, then calls postStartProc; WMStartProc applies the bold Verdana font and reads textColor, so
// it has to run after FormShow. Colours hold red in the low byte.
constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kRed = 0x0000FF;
}

void TForm1::FormCreate(QObject*)
{
    resize(300, 300);
    centreOnFirstShow = true;
}

void TForm1::FormShow(QObject*)
{
    padColor = kBlack;
    textColor = kWhite;
    answerColor = kYellow;
    functionNameColor = kRed;
    QPalette palette = ScratchPad->palette();
    palette.setColor(QPalette::Base, platform::ToQColor(padColor));
    ScratchPad->setPalette(palette);
    setDecimalPlaces(10);
    padFontName = ScratchPad->font().family();
    ShowVarsValues();
    postStartProc();
}

void TForm1::WMStartProc()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(10);
    font.setBold(true);
    applyFunctionListFont(font);
    ScratchPad->setFont(font);
    QPalette palette = ScratchPad->palette();
    palette.setColor(QPalette::Text, platform::ToQColor(textColor));
    ScratchPad->setPalette(palette);
    // The palette alone does not set the attributes of newly inserted text, so they are given here
    // as well.
    ScratchPad->SetInsertionAttributes(textColor, true);
    padFontName = font.family();
}

void TForm1::FormClose(QObject*, TCloseAction&)
{
}
