#include "platform/HandlerGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace platform {

void ShowErrorBox(QWidget* parent, const QString& message)
{
    QWidget* owner = parent ? parent->window() : nullptr;
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationName(), message,
                    QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}

} // namespace platform
