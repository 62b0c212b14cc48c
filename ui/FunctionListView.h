// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTreeWidget>

// The list of the function panel: a one-column report view. Msg1 and Msg2 are
// message templates (one "%s" for a file name) kept for the form's data.
class TSmartListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TSmartListView(QWidget* owner = nullptr);
    ~TSmartListView() override;

    QString Msg1;
    QString Msg2;
};
