// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FunctionListView.h"

#include <QHeaderView>

FunctionListView::FunctionListView(QWidget* owner)
    : QTreeWidget(owner), fileMissingMessage(QStringLiteral("File \"%s\" does not exist!")),
      notListFileMessage(QStringLiteral("\"%s\" is not a ListView file!"))
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Functions")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The one column spans the list's width exactly, also below the default
    // section size (a stretched last section would not shrink under it).
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setMinimumSectionSize(0);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
}

FunctionListView::~FunctionListView() = default;
