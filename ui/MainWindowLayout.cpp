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
    functionPanel = new QFrame(this);
    functionPanel->setObjectName(QStringLiteral("functionPanel"));
    functionPanel->setFixedWidth(100);
    auto* panelLayout = new QVBoxLayout(functionPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    splitter = new PanelSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));

    // The editor lays its empty document out in the application's font while it is made.
    // Lent the window's font for that moment, it loads no font the window does not show
    // (the default family is an alias that costs a fallback search and an engine of its own).
    const QFont applicationFont = QGuiApplication::font();
    QGuiApplication::setFont(font());
    pad = new platform::RichEdit(this);
    QGuiApplication::setFont(applicationFont);
    pad->setObjectName(QStringLiteral("pad"));
    pad->setFrameShape(QFrame::NoFrame);
    pad->document()->setDocumentMargin(3);
    // The pad's font keeps its name for the settings; the widget shows what stands for it.
    windowState.padFontName = QStringLiteral("Verdana");
    padDesignFont = QFont(zembo::ScreenFamily(windowState.padFontName));
    padDesignFont.setPixelSize(13);
    padDesignFont.setBold(true);

    statusBar = new StatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setPanelText(QStringLiteral("ready"));
    statusBar->setHintWhenCut(true);

    variablesBar = new StatusBar(this);
    variablesBar->setObjectName(QStringLiteral("variablesBar"));
    variablesBar->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(functionPanel);
    row->addWidget(splitter);
    row->addWidget(pad, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    column->addWidget(statusBar);
    column->addWidget(variablesBar);

    createFunctionList();

    setFocusProxy(pad);
    pad->setFocus();
}
