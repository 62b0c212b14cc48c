// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTreeWidget>

// The list of the function panel: a one-column report view. fileMissingMessage and notListFileMessage are
// message templates (one "%s" for a file name) kept for the form's data.
class FunctionListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit FunctionListView(QWidget* owner = nullptr);
    ~FunctionListView() override;

    QString fileMissingMessage;
    QString notListFileMessage;
};
