// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDialog.h"

#include "platform/HandlerGuard.h"
#include "ui/ScreenFont.h"
#include "zemboVersion.h"

#include <QDesktopServices>
#include <QFrame>
#include <QMouseEvent>
#include <QShowEvent>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

QFont dialogFont(int points, bool bold = false)
{
    QFont font(zemboMisc::ScreenFamily(QStringLiteral("MS Sans Serif")));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The links' purple of the design.
const QColor linkPurple(0x80, 0x00, 0x80);

// Relative luminance and contrast ratio as the accessibility guidelines define
// them; 4.5 is their minimum for text of this size.
double luminance(const QColor& color)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

constexpr double readableContrast = 4.5;

// wanted where it reads on background; otherwise the same hue made lighter (on a
// dark background) or darker, until it does.
QColor readableOn(const QColor& wanted, const QColor& background)
{
    if (contrast(wanted, background) >= readableContrast) return wanted;
    const bool lighter = contrast(Qt::white, background) > contrast(Qt::black, background);
    const QColor hsl = wanted.toHsl();
    for (int l = hsl.lightness(); l >= 0 && l <= 255; l += lighter ? 8 : -8) {
        const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), l);
        if (contrast(candidate, background) >= readableContrast) return candidate;
    }
    return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

constexpr char kThanks[] =
    "Thanks forc checking out zemboCalc.  Please visit the website,\n"
    "check out the forums, and let me know how I can make it better. \n"
    " Enjoy!";

} // namespace

TLinkLabel::TLinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont font(zemboMisc::ScreenFamily(QStringLiteral("Arial")));
    font.setPointSize(8);
    font.setBold(true);
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit clicked();
}

TAboutDialog::TAboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral(ZEMBO_PRODUCT_NAME " " ZEMBO_VERSION));
    setModal(false);
    setFont(dialogFont(8));
    setFixedSize(443, 113);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 425, 97);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);

    Label5 = new QLabel(QString::fromLatin1(kThanks), Panel1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFont(dialogFont(10));
    Label5->setGeometry(28, 12, 370, 48);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label4 = new QLabel(QStringLiteral("Visit:"), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(dialogFont(8, true));
    Label4->setGeometry(8, 72, 29, 13);
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    struct Link {
        TLinkLabel*& label;
        const char* name;
        const char* caption;
        QRect bounds;
        void (TAboutDialog::*click)(QObject*);
    };
    const Link links[] = {
        {Label1, "Label1", "zemboWare website", QRect(40, 72, 106, 14), &TAboutDialog::Label1Click},
        {Label3, "Label3", "zemboWare Forum", QRect(172, 72, 97, 14), &TAboutDialog::Label3Click},
        {Label2, "Label2", "zemboCalc Online Help", QRect(296, 72, 118, 14), &TAboutDialog::Label2Click},
    };
    for (const Link& link : links) {
        link.label = new TLinkLabel(QString::fromLatin1(link.caption), Panel1);
        link.label->setObjectName(QString::fromLatin1(link.name));
        link.label->setGeometry(link.bounds);
        TLinkLabel* label = link.label;
        auto click = link.click;
        connect(label, &TLinkLabel::clicked, this,
                [this, label, click] { platform::RunGuarded(this, [&] { (this->*click)(label); }); });
    }
    applyColours();
}

void TAboutDialog::applyColours()
{
    // The panel in the palette's 3-D light colour, as designed; its text and the
    // purple links keep to colours that read on it, in a light palette or a dark one.
    const QPalette dialogPalette = palette();
    const QColor panel = dialogPalette.color(QPalette::Midlight);
    QPalette panelPalette = Panel1->palette();
    panelPalette.setColor(QPalette::Window, panel);
    panelPalette.setColor(QPalette::WindowText, readableOn(dialogPalette.color(QPalette::WindowText), panel));
    Panel1->setPalette(panelPalette);
    for (QLabel* link : {static_cast<QLabel*>(Label1), static_cast<QLabel*>(Label3), static_cast<QLabel*>(Label2)}) {
        QPalette linkPalette = link->palette();
        linkPalette.setColor(QPalette::WindowText, readableOn(linkPurple, panel));
        link->setPalette(linkPalette);
    }
}

void TAboutDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
}

void TAboutDialog::fitToText()
{
    // The layout is drawn for the fonts it names; where the system substitutes wider
    // ones, each text grows to its full width and the rest moves along, so nothing
    // is clipped. With fonts of the designed width this changes nothing.
    auto fit = [](QLabel* label) {
        const QSize hint = label->sizeHint();
        label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
    };
    for (QLabel* label : {Label5, Label4, static_cast<QLabel*>(Label1), static_cast<QLabel*>(Label3),
                          static_cast<QLabel*>(Label2)})
        fit(label);
    const int row = std::max(72, Label5->geometry().bottom() + 12);
    // The designed gaps: 3 pixels after "Visit:", 26 and 27 between the links.
    Label4->move(Label4->x(), row);
    Label1->move(std::max(Label1->x(), Label4->geometry().right() + 4), row);
    Label3->move(std::max(Label3->x(), Label1->geometry().right() + 27), row);
    Label2->move(std::max(Label2->x(), Label3->geometry().right() + 28), row);
    const int panelWidth = std::max({425, Label2->geometry().right() + 12, Label5->geometry().right() + 28});
    const int panelHeight = std::max(97, Label2->geometry().bottom() + 12);
    Panel1->resize(panelWidth, panelHeight);
    setFixedSize(panelWidth + 18, panelHeight + 16);
}

void TAboutDialog::showEvent(QShowEvent* event)
{
    // Measuring the texts loads their fonts: done when the dialog is first shown, not
    // while the program starts.
    if (!fitted_) {
        fitted_ = true;
        fitToText();
    }
    // Centred over the main window the first time; afterwards where the user left it.
    if (!placed_ && !event->spontaneous() && parentWidget()) {
        placed_ = true;
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void TAboutDialog::openLink(const char* pathAndQuery)
{
    // The outcome is not examined: without a browser nothing happens and the dialog stays.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(webSiteRoot) + QString::fromLatin1(pathAndQuery)));
}

void TAboutDialog::Label1Click(QObject*)
{
    openLink("/index.php?page=zemboCalc&from=prog");
}

void TAboutDialog::Label2Click(QObject*)
{
    openLink("/index.php?page=zembocalc_help&from=prog");
}

void TAboutDialog::Label3Click(QObject*)
{
    openLink("/index.php?page=forum&from=prog");
}
