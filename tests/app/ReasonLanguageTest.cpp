// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line evaluator words the system's reasons as the user's locale does.
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

TEST(EvalReasons, StandardErrorGivesTheSystemsReasonInTheUsersLanguage)
{
    const test_locale::ScopedUserLocale russian("ru_RU.UTF-8");
    ASSERT_TRUE(russian.ok) << "ru_RU.UTF-8 could not be made (localedef, package locales)";
    // Standard input a folder: reading it fails with "Is a directory".
    QTemporaryDir folder;
    QProcess eval;
    eval.setStandardInputFile(folder.path());
    eval.start(QStringLiteral(ZEMBOCALC_EVAL), {});
    ASSERT_TRUE(eval.waitForFinished(20000));
    EXPECT_EQ(eval.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(eval.readAllStandardError()),
              QStringLiteral("zembocalc-eval: cannot read standard input: \u042d\u0442\u043e "
                             "\u043a\u0430\u0442\u0430\u043b\u043e\u0433\n"));
}

} // namespace
