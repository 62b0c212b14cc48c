// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar of one panel that spans the whole bar.
#include <QEvent>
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
        panel_->installEventFilter(this);
    }

    QString panelText() const { return panel_->text(); }
    void setPanelText(const QString& text)
    {
        panel_->setText(text);
        updateCutHint();
    }
    QLabel* panel() const { return panel_; }

    // While the panel cuts its text, the bar's hint shows all of it; a text that
    // fits needs no hint.
    void setHintWhenCut(bool on)
    {
        hintWhenCut_ = on;
        updateCutHint();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == panel_ && event->type() == QEvent::Resize) updateCutHint();
        return QStatusBar::eventFilter(watched, event);
    }

private:
    void updateCutHint()
    {
        if (!hintWhenCut_) return;
        const bool cut = panel_->fontMetrics().horizontalAdvance(panel_->text()) > panel_->contentsRect().width();
        setToolTip(cut ? panel_->text() : QString());
    }

    QLabel* panel_;
    bool hintWhenCut_ = false;
};
