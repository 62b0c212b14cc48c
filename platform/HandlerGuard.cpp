// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/HandlerGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringDecoder>
#include <QWidget>

namespace platform {

QString messageText(const char* text)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(QByteArrayView(text));
    return utf8.hasError() ? QString::fromLatin1(text) : decoded;
}

QString shortenedMessage(const QString& message)
{
    // A message can quote a whole line of megabytes; laying that out would freeze
    // the box. Both ends carry the meaning, so the middle goes.
    constexpr int keep = 160;
    if (message.size() <= 2 * keep + 1) return message;
    return message.left(keep) + QChar(0x2026) + message.right(keep);
}

void showErrorBox(QWidget* parent, const QString& message)
{
    QWidget* owner = parent ? parent->window() : nullptr;
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationName(), shortenedMessage(message),
                    QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("errorBox"));
    box.exec();
}

} // namespace platform
