// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FunctionListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

TEST(FunctionListView, ConstructedWithDefaultTemplatesAndOneColumn)
{
    FunctionListView list;
    EXPECT_EQ(list.fileMissingMessage, QStringLiteral("File \"%s\" does not exist!"));
    EXPECT_EQ(list.notListFileMessage, QStringLiteral("\"%s\" is not a ListView file!"));
    EXPECT_EQ(list.columnCount(), 1);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Functions"));
    EXPECT_FALSE(list.rootIsDecorated());
    EXPECT_EQ(list.editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(FunctionListView, ColumnFollowsTheListWidth)
{
    FunctionListView list;
    list.resize(180, 200);
    list.show();
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("abs")}));
    // The viewport gets its real width when the window is laid out, so the comparison waits for
    // the exposure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QApplication::processEvents();
    // The column fills the viewport, which leaves out the frame, so the 180 given to resize is not
    // the number to expect.
    EXPECT_EQ(list.header()->sectionSize(0), list.viewport()->width());
    // Shrinking is tried as well: a column that kept its old width would now be wider than the
    // viewport.
    list.resize(90, 200);
    QApplication::processEvents();
    EXPECT_EQ(list.header()->sectionSize(0), list.viewport()->width());
}
