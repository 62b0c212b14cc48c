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
    QFont font(zembo::screenFamily(QStringLiteral("MS Sans Serif")));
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

constexpr char kThanks[] = "Thanks forc checking out zemboCalc.  Please visit the website,\n"
                           "check out the forums, and let me know how I can make it better. \n"
                           " Enjoy!";

} // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont font(zembo::screenFamily(QStringLiteral("Arial")));
    font.setPointSize(8);
    font.setBold(true);
    font.setUnderline(true);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit clicked();
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral(ZEMBO_PRODUCT_NAME " " ZEMBO_VERSION));
    setModal(false);
    setFont(dialogFont(8));
    setFixedSize(443, 113);

    panelFrame = new QFrame(this);
    panelFrame->setObjectName(QStringLiteral("panelFrame"));
    panelFrame->setGeometry(8, 8, 425, 97);
    panelFrame->setFrameShape(QFrame::Panel);
    panelFrame->setFrameShadow(QFrame::Raised);
    panelFrame->setAutoFillBackground(true);

    thanksLabel = new QLabel(QString::fromLatin1(kThanks), panelFrame);
    thanksLabel->setObjectName(QStringLiteral("thanksLabel"));
    thanksLabel->setFont(dialogFont(10));
    thanksLabel->setGeometry(28, 12, 370, 48);
    thanksLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    visitLabel = new QLabel(QStringLiteral("Visit:"), panelFrame);
    visitLabel->setObjectName(QStringLiteral("visitLabel"));
    visitLabel->setFont(dialogFont(8, true));
    visitLabel->setGeometry(8, 72, 29, 13);
    visitLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    struct Link {
        LinkLabel*& label;
        const char* name;
        const char* caption;
        QRect bounds;
        void (AboutDialog::*click)(QObject*);
    };
    const Link links[] = {
        {websiteLink, "websiteLink", "zemboWare website", QRect(40, 72, 106, 14), &AboutDialog::openWebsite},
        {forumLink, "forumLink", "zemboWare Forum", QRect(172, 72, 97, 14), &AboutDialog::openForum},
        {helpLink, "helpLink", "zemboCalc Online Help", QRect(296, 72, 118, 14), &AboutDialog::openHelp},
    };
    for (const Link& link : links) {
        link.label = new LinkLabel(QString::fromLatin1(link.caption), panelFrame);
        link.label->setObjectName(QString::fromLatin1(link.name));
        link.label->setGeometry(link.bounds);
        LinkLabel* label = link.label;
        auto click = link.click;
        connect(label, &LinkLabel::clicked, this,
                [this, label, click] { platform::runGuarded(this, [&] { (this->*click)(label); }); });
    }
    applyColours();
}

void AboutDialog::applyColours()
{
    // The panel in the palette's 3-D light colour, as designed; its text and the
    // purple links keep to colours that read on it, in a light palette or a dark one.
    const QPalette dialogPalette = palette();
    const QColor panel = dialogPalette.color(QPalette::Midlight);
    QPalette panelPalette = panelFrame->palette();
    panelPalette.setColor(QPalette::Window, panel);
    panelPalette.setColor(QPalette::WindowText, readableOn(dialogPalette.color(QPalette::WindowText), panel));
    panelFrame->setPalette(panelPalette);
    for (QLabel* link :
         {static_cast<QLabel*>(websiteLink), static_cast<QLabel*>(forumLink), static_cast<QLabel*>(helpLink)}) {
        QPalette linkPalette = link->palette();
        linkPalette.setColor(QPalette::WindowText, readableOn(linkPurple, panel));
        link->setPalette(linkPalette);
    }
}

void AboutDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyColours();
}

void AboutDialog::fitToText()
{
    // The layout is drawn for the fonts it names; where the system substitutes wider
    // ones, each text grows to its full width and the rest moves along, so nothing
    // is clipped. With fonts of the designed width this changes nothing.
    auto fit = [](QLabel* label) {
        const QSize hint = label->sizeHint();
        label->resize(std::max(label->width(), hint.width()), std::max(label->height(), hint.height()));
    };
    for (QLabel* label : {thanksLabel, visitLabel, static_cast<QLabel*>(websiteLink), static_cast<QLabel*>(forumLink),
                          static_cast<QLabel*>(helpLink)})
        fit(label);
    const int row = std::max(72, thanksLabel->geometry().bottom() + 12);
    // The designed gaps: 3 pixels after "Visit:", 26 and 27 between the links.
    visitLabel->move(visitLabel->x(), row);
    websiteLink->move(std::max(websiteLink->x(), visitLabel->geometry().right() + 4), row);
    forumLink->move(std::max(forumLink->x(), websiteLink->geometry().right() + 27), row);
    helpLink->move(std::max(helpLink->x(), forumLink->geometry().right() + 28), row);
    const int panelWidth = std::max({425, helpLink->geometry().right() + 12, thanksLabel->geometry().right() + 28});
    const int panelHeight = std::max(97, helpLink->geometry().bottom() + 12);
    panelFrame->resize(panelWidth, panelHeight);
    setFixedSize(panelWidth + 18, panelHeight + 16);
}

void AboutDialog::showEvent(QShowEvent* event)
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

void AboutDialog::openLink(const char* pathAndQuery)
{
    // The outcome is not examined: without a browser nothing happens and the dialog stays.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(webSiteRoot) + QString::fromLatin1(pathAndQuery)));
}

void AboutDialog::openWebsite(QObject*) { openLink("/index.php?page=zemboCalc&from=prog"); }

void AboutDialog::openHelp(QObject*) { openLink("/index.php?page=zembocalc_help&from=prog"); }

void AboutDialog::openForum(QObject*) { openLink("/index.php?page=forum&from=prog"); }
