// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about dialog: a thank-you text and three links into the maker's web site.
// Created once, hidden, and shown modeless above every window when asked for.
#include <QDialog>
#include <QLabel>

class QFrame;

// The root of the maker's web site, scheme and host; the links append their paths.
inline constexpr char webSiteRoot[] = "https://www.zemboware.com";

// A text that opens something when clicked: the pointer turns into a hand over it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr);
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    QFrame* panelFrame = nullptr;
    QLabel* thanksLabel = nullptr;
    QLabel* visitLabel = nullptr;
    LinkLabel* websiteLink = nullptr;
    LinkLabel* forumLink = nullptr;
    LinkLabel* helpLink = nullptr;

    void openWebsite(QObject* sender);
    void openHelp(QObject* sender);
    void openForum(QObject* sender);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitToText();
    void applyColours();
    void openLink(const char* pathAndQuery);
    bool placed_ = false;
    bool fitted_ = false;
};
