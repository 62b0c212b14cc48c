// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar of one panel that spans the whole bar.
#include <QLabel>
#include <QStatusBar>

class StatusBar : public QStatusBar {
public:
    explicit StatusBar(QWidget* parent = nullptr) : QStatusBar(parent), panel_(new QLabel(this))
    {
        setSizeGripEnabled(false);
        setFixedHeight(19);
        panel_->setObjectName(QStringLiteral("panel0"));
        panel_->setTextFormat(Qt::PlainText);
        panel_->setContentsMargins(2, 0, 2, 0);
        // The text is cut at the bar's edge (the hint shows all of it); a long text
        // must never widen the window, whose width is saved.
        panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        panel_->setMinimumWidth(1);
        addWidget(panel_, 1);
    }

    QString panelText() const { return panel_->text(); }
    void setPanelText(const QString& text) { panel_->setText(text); }
    QLabel* panel() const { return panel_; }

private:
    QLabel* panel_;
};
