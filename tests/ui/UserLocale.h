// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The environment of a user of another language, for what the system words in
// it: the locale named made first (with localedef, in a folder of the test's own)
// when the system lacks it.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <memory>

namespace test_locale {

// The folder to give as LOCPATH, empty when the system has the locale; ok false
// when it cannot be had at all.
inline QString LocaleFolder(const char* name, bool* ok)
{
    *ok = true;
    if (locale_t installed = newlocale(LC_MESSAGES_MASK, name, locale_t(nullptr))) {
        freelocale(installed);
        return {};
    }
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        const QString locale = QString::fromLatin1(name);
        const QString input = locale.section(u'.', 0, 0);
        const QString charmap = locale.section(u'.', 1);
        QProcess::execute(QStringLiteral("localedef"), {"-i", input, "-f", charmap, folder->filePath(locale)});
    }
    *ok = QFile::exists(folder->filePath(QString::fromLatin1(name)));
    return folder->path();
}

// Sets the environment of this process to the locale for as long as it lives.
class ScopedUserLocale {
public:
    explicit ScopedUserLocale(const char* name)
    {
        const QString folder = LocaleFolder(name, &ok);
        for (const char* variable : {"LC_ALL", "LANGUAGE", "LOCPATH"}) saved_.insert(variable, qgetenv(variable));
        qputenv("LC_ALL", name);
        qunsetenv("LANGUAGE");
        if (!folder.isEmpty()) qputenv("LOCPATH", folder.toLocal8Bit());
    }
    ~ScopedUserLocale()
    {
        for (auto it = saved_.begin(); it != saved_.end(); ++it) {
            if (it.value().isEmpty()) qunsetenv(it.key().constData());
            else qputenv(it.key().constData(), it.value());
        }
    }
    ScopedUserLocale(const ScopedUserLocale&) = delete;
    ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

    bool ok = false;

private:
    QHash<QByteArray, QByteArray> saved_;
};

} // namespace test_locale
