// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScreenFont.h"

#include "text/FontText.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace zembo {

namespace {

// Qt lists foundries as "Family [foundry]"; a family is installed whatever its foundry.
QString withoutFoundry(const QString& family)
{
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(u']') ? family.left(bracket) : family;
}

const QSet<QString>& installedFamilies()
{
    static const QSet<QString> installed = [] {
        QSet<QString> names;
        for (const QString& family : QFontDatabase::families()) names.insert(withoutFoundry(family).toCaseFolded());
        // Qt lists the generic names too, but they only name a search.
        for (const char* generic : {"sans serif", "serif", "monospace"}) names.remove(QLatin1String(generic));
        return names;
    }();
    return installed;
}

} // namespace

QString screenFamily(const QString& name)
{
    static QHash<QString, QString> chosen;
    const QString key = name.toCaseFolded();
    if (const auto it = chosen.constFind(key); it != chosen.cend()) return *it;
    const QByteArray desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toUtf8();
    const std::string family = screenFamily(
        name.toStdString(), std::string_view(desktop.constData(), desktop.size()), [](std::string_view candidate) {
            return installedFamilies().contains(
                QString::fromUtf8(candidate.data(), qsizetype(candidate.size())).toCaseFolded());
        });
    return chosen.insert(key, QString::fromStdString(family)).value();
}

} // namespace zembo
