// SPDX-License-Identifier: GPL-3.0-or-later
// The about dialog: created once, modeless, above every window, with three links.
#include "UiTestSupport.h"

#include "app/AboutDialog.h"
#include "ui/ScreenFont.h"
#include "zemboVersion.h"

#include <QAction>
#include <QDesktopServices>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Takes the place of the browser: QDesktopServices calls the slot by its name, so it needs
// Q_OBJECT and the moc file included at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

// The dialog is a child of the form but owned by the unique_ptr, so it has to be destroyed before
// the form; otherwise the form would delete it as well.
struct AboutDialogTest : ::testing::Test {
    void SetUp() override
    {
        form = uitest::shownForm();
        about = std::make_unique<AboutDialog>(form.get());
        form->setAboutDialogFactory([this] { return about.get(); });
    }
    void TearDown() override { about.reset(); }
    std::unique_ptr<MainWindow> form;
    std::unique_ptr<AboutDialog> about;
};

TEST_F(AboutDialogTest, ShowsOneModelessDialogAboveEveryWindow)
{
    EXPECT_FALSE(about->isVisible());
    controls::action(*form, "aboutAction")->trigger();
    controls::action(*form, "aboutAction")->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(form->findChildren<AboutDialog*>().size(), 1);
    EXPECT_TRUE(about->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(about->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(about->findChildren<QPushButton*>().isEmpty());
    // The least size follows from the designed panel of 425 x 97 plus the margins of 18 and 16:
    // 443 x 113.
    EXPECT_GE(about->width(), 443);
    EXPECT_GE(about->height(), 113);
    // Equal limits mean that the user cannot resize the dialog.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_EQ(about->windowTitle(), QStringLiteral(ZEMBO_PRODUCT_NAME " " ZEMBO_VERSION));

    // Activating it does not take its place above other windows away.
    QApplication::setActiveWindow(about.get());
    form->updateStaysOnTop();
    // The native window exists only once the dialog has been shown. Its flags are checked apart
    // from the widget's, as they are what the window system is given.
    ASSERT_TRUE(about->windowHandle());
    EXPECT_TRUE(about->windowHandle()->flags() & Qt::WindowStaysOnTopHint);

    // Closing it keeps it for the next showing, where the user left it.
    about->move(about->pos() + QPoint(17, 9));
    // Read back after the move, so the later comparison uses the position the dialog really had
    // when it was closed.
    const QPoint placed = about->pos();
    about->close();
    EXPECT_FALSE(about->isVisible());
    controls::action(*form, "aboutAction")->trigger();
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->pos(), placed);
}

// Here the factory makes the dialog itself, so its calls can be counted. The form, as the parent,
// owns the result and deletes it.
TEST(AboutDialogMaking, MadeOnTheFirstAskingOnly)
{
    auto form = uitest::shownForm();
    int made = 0;
    form->setAboutDialogFactory([&] {
        ++made;
        return new AboutDialog(form.get());
    });
    // Setting the factory alone must not create anything.
    EXPECT_EQ(form->findChildren<AboutDialog*>().size(), 0);
    controls::action(*form, "aboutAction")->trigger();
    controls::action(*form, "aboutAction")->trigger();
    EXPECT_EQ(made, 1);
    // An assertion that stops the test, as the next line dereferences the pointer.
    ASSERT_TRUE(form->shownAboutDialog());
    EXPECT_TRUE(form->shownAboutDialog()->isVisible());
}

// The designed layout, grown where the system's fonts are wider than the named ones.
bool atLeast(const QRect& actual, const QRect& design)
{
    // A larger or shifted label passes, a smaller one fails: for the design {8, 72, 29, 13}, {8,
    // 72, 35, 15} is accepted and {8, 72, 28, 13} is not.
    return actual.x() >= design.x() && actual.y() >= design.y() && actual.width() >= design.width()
           && actual.height() >= design.height();
}

TEST_F(AboutDialogTest, HasItsTextsAndLayoutAndClipsNoText)
{
    controls::action(*form, "aboutAction")->trigger();
    EXPECT_EQ(about->panelFrame->pos(), QPoint(8, 8));
    EXPECT_TRUE(atLeast(about->panelFrame->geometry(), {8, 8, 425, 97}));
    // The panel starts 8 pixels in, so the 18 leaves 10 at its right, and the 16 leaves 8 below
    // it.
    EXPECT_EQ(about->size(), about->panelFrame->size() + QSize(18, 16));
    EXPECT_TRUE(atLeast(about->thanksLabel->geometry(), {28, 12, 370, 48}));
    EXPECT_EQ(about->thanksLabel->text(), "Thanks forc checking out zemboCalc.  Please visit the website,\n"
                                          "check out the forums, and let me know how I can make it better. \n"
                                          " Enjoy!");
    EXPECT_EQ(about->visitLabel->text(), "Visit:");
    EXPECT_TRUE(about->visitLabel->font().bold());
    EXPECT_TRUE(atLeast(about->visitLabel->geometry(), {8, 72, 29, 13}));
    const struct {
        QLabel* label;
        const char* caption;
        QRect design;
    } links[] = {
        {about->websiteLink, "zemboWare website", {40, 72, 106, 14}},
        {about->forumLink, "zemboWare Forum", {172, 72, 97, 14}},
        {about->helpLink, "zemboCalc Online Help", {296, 72, 118, 14}},
    };
    // Carries the right edge of the label before, so that grown labels are seen not to overlap.
    // QRect::right() is x + width - 1: in the design "Visit:" ends at 8 + 29 - 1 = 36 and the
    // first link starts at 40.
    int left = about->visitLabel->geometry().right();
    for (const auto& link : links) {
        EXPECT_EQ(link.label->text(), link.caption);
        EXPECT_TRUE(atLeast(link.label->geometry(), link.design)) << link.caption;
        EXPECT_GT(link.label->x(), left) << link.caption;
        left = link.label->geometry().right();
        EXPECT_TRUE(link.label->font().underline());
        EXPECT_TRUE(link.label->font().bold());
        EXPECT_EQ(link.label->font().family(), zembo::screenFamily("Arial"));
        EXPECT_EQ(link.label->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x80));
        EXPECT_EQ(link.label->cursor().shape(), Qt::PointingHandCursor);
    }
    // A label narrower than its size hint would cut its text, and one reaching outside the panel
    // would be cut by the panel.
    for (QLabel* label : about->panelFrame->findChildren<QLabel*>()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_TRUE(about->panelFrame->rect().contains(label->geometry())) << label->text().toStdString();
    }
}

// The WCAG contrast ratio, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0 +
// 0.05). The order of the arguments does not matter.
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        // Turns an sRGB channel from 0 to 1 into linear light, as the weights below apply to
        // linear values only.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST_F(AboutDialogTest, TextsAndLinksReadOnThePanelInALightOrADarkPalette)
{
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {
        {"light", QPalette(QColor(0xEF, 0xEF, 0xEF))},
        {"dark", QPalette(QColor(0x35, 0x35, 0x35))},
        {"dark grey", QPalette(QColor(0x60, 0x60, 0x60))},
    };
    for (const auto& p : palettes) {
        SCOPED_TRACE(p.name);
        // The palette changes on an existing dialog, so its colours must follow the change and not
        // just be chosen once at construction.
        about->setPalette(p.palette);
        const QColor panel = about->panelFrame->palette().color(QPalette::Window);
        // Ties the measured background to the palette's Midlight; the ratios below are taken
        // against this colour.
        EXPECT_EQ(panel, p.palette.color(QPalette::Midlight));
        // Covers the plain texts and the links alike; 4.5 is the WCAG AA minimum for text of
        // normal size.
        for (QLabel* label : about->panelFrame->findChildren<QLabel*>())
            EXPECT_GE(contrast(label->palette().color(QPalette::WindowText), panel), 4.5)
                << label->text().toStdString();
    }
    // Back from the dark palettes, the link must regain its purple: a colour adjusted for a dark
    // panel must not stick.
    about->setPalette(palettes[0].palette);
    EXPECT_EQ(about->websiteLink->palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x80));
}

TEST_F(AboutDialogTest, LinksOpenTheirPagesAndLeaveTheDialogOpen)
{
    UrlRecorder recorder;
    // Catches https addresses before they reach the desktop. A link with another scheme would not
    // be recorded, and the count below would fail.
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    controls::action(*form, "aboutAction")->trigger();
    // The click order, website, help, forum, differs from the order on the panel; the indexes into
    // the recorded addresses follow it.
    for (QLabel* label : {static_cast<QLabel*>(about->websiteLink), static_cast<QLabel*>(about->helpLink),
                          static_cast<QLabel*>(about->forumLink)})
        QTest::mouseClick(label, Qt::LeftButton);
    // The handler is registered for the whole process while the recorder is local, so it is
    // removed before an assertion can leave the test.
    QDesktopServices::unsetUrlHandler("https");
    const QString root = QString::fromLatin1(webSiteRoot);
    // Stops the test on a wrong count, as the lines below index the list.
    ASSERT_EQ(recorder.urls.size(), 3);
    EXPECT_EQ(recorder.urls[0], QUrl(root + "/index.php?page=zemboCalc&from=prog"));
    EXPECT_EQ(recorder.urls[1], QUrl(root + "/index.php?page=zembocalc_help&from=prog"));
    EXPECT_EQ(recorder.urls[2], QUrl(root + "/index.php?page=forum&from=prog"));
    EXPECT_TRUE(about->isVisible());
}

} // namespace

#include "AboutDialogTest.moc"
