// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "ui/PanelSplitter.h"
#include "ui/ScreenFont.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

void MainWindow::createControls()
{
    widgets.functionPanel = new QFrame(this);
    widgets.functionPanel->setObjectName(QStringLiteral("functionPanel"));
    widgets.functionPanel->setFixedWidth(100);
    auto* panelLayout = new QVBoxLayout(widgets.functionPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    widgets.splitter = new PanelSplitter(this);
    widgets.splitter->setObjectName(QStringLiteral("splitter"));

    // The editor lays its empty document out in the application's font while it is made.
    // Lent the window's font for that moment, it loads no font the window does not show
    // (the default family is an alias that costs a fallback search and an engine of its own).
    const QFont applicationFont = QGuiApplication::font();
    QGuiApplication::setFont(font());
    widgets.pad = new platform::RichEdit(this);
    QGuiApplication::setFont(applicationFont);
    widgets.pad->setObjectName(QStringLiteral("pad"));
    widgets.pad->setFrameShape(QFrame::NoFrame);
    widgets.pad->document()->setDocumentMargin(3);
    // The pad's font keeps its name for the settings; the widget shows what stands for it.
    windowState.padFontName = QStringLiteral("Verdana");
    padDesignFont = QFont(zembo::screenFamily(windowState.padFontName));
    padDesignFont.setPixelSize(13);
    padDesignFont.setBold(true);

    widgets.statusBar = new StatusBar(this);
    widgets.statusBar->setObjectName(QStringLiteral("statusBar"));
    widgets.statusBar->setPanelText(QStringLiteral("ready"));
    widgets.statusBar->setHintWhenCut(true);

    widgets.variablesBar = new StatusBar(this);
    widgets.variablesBar->setObjectName(QStringLiteral("variablesBar"));
    widgets.variablesBar->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(widgets.functionPanel);
    row->addWidget(widgets.splitter);
    row->addWidget(widgets.pad, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    column->addWidget(widgets.statusBar);
    column->addWidget(widgets.variablesBar);

    createFunctionList();

    setFocusProxy(widgets.pad);
    widgets.pad->setFocus();
}
