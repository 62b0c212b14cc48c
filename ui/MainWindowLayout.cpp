// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "ui/ScreenFont.h"
#include "ui/PanelSplitter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

void TForm1::createControls()
{
    functionPanel = new QFrame(this);
    functionPanel->setObjectName(QStringLiteral("functionPanel"));
    functionPanel->setFixedWidth(100);
    auto* panelLayout = new QVBoxLayout(functionPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    split = new TMASplitter(this);
    split->setObjectName(QStringLiteral("split"));

    ScratchPad = new platform::RichEdit(this);
    ScratchPad->setObjectName(QStringLiteral("ScratchPad"));
    ScratchPad->setFrameShape(QFrame::NoFrame);
    ScratchPad->document()->setDocumentMargin(3);
    // The pad's font keeps its name for the settings; the widget shows what stands for it.
    padFontName = QStringLiteral("Verdana");
    QFont padFont(zemboMisc::ScreenFamily(padFontName));
    padFont.setPixelSize(13);
    padFont.setBold(true);
    ScratchPad->setFont(padFont);

    Status = new StatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setPanelText(QStringLiteral("ready"));
    Status->setHintWhenCut(true);

    VarsBar = new StatusBar(this);
    VarsBar->setObjectName(QStringLiteral("VarsBar"));
    VarsBar->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(functionPanel);
    row->addWidget(split);
    row->addWidget(ScratchPad, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row, 1);
    column->addWidget(Status);
    column->addWidget(VarsBar);

    createFunctionList();

    setFocusProxy(ScratchPad);
    ScratchPad->setFocus();
}
