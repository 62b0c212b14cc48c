// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Completion of function names in the pad. Two typed letters that begin a listed
// name (one letter is a variable) open a popup under the word with the matching
// names and their descriptions. The popup never takes the focus: the pad keeps it,
// and the keys the popup uses (Up, Down, Page Up, Page Down, Tab, Return, Enter,
// Esc) are taken before the pad, its key handlers or its shortcuts see them; their
// auto-repeats and releases too, so that a Return or an Esc the popup took neither
// evaluates nor clears anything. Every other key goes to the pad, and the popup
// follows the word before the caret afterwards.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QEvent;
class QKeyEvent;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

struct CompletionEntry {
    QString name;
    QString description;
    bool constant = false; // a constant is inserted without brackets
};

class PadCompleter : public QObject {
    Q_OBJECT
public:
    // The entries in the order the popup lists them.
    PadCompleter(QPlainTextEdit* pad, std::vector<CompletionEntry> entries);
    ~PadCompleter() override;

    // Puts the chosen entry in place of the word from wordStart to the caret.
    std::function<void(int wordStart, const CompletionEntry& entry)> onChosen;

    bool isShown() const;
    // The names the popup lists now, and the chosen one among them.
    QStringList shownNames() const;
    QString currentName() const;
    QTreeWidget* popup() const { return popup_; }
    void hide();

    static constexpr int shortestWord = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Word {
        int start = 0;
        QString text;
    };
    // The name-like word that ends at the caret (letters and digits, starting
    // with a letter); empty with a selection.
    Word wordAtCaret() const;
    // Shows the names that begin with the word; false when none does.
    bool filter(const QString& word);
    void afterPadKey(bool typedWordCharacter);
    bool usesKey(const QKeyEvent& key) const;
    void takeKey(const QKeyEvent& key);
    void moveCurrent(int rows);
    void choose(QTreeWidgetItem* item);
    void place();
    bool onPadEvent(QEvent* event);

    QPlainTextEdit* pad_;
    QTreeWidget* popup_;
    std::vector<CompletionEntry> entries_;
    std::vector<QTreeWidgetItem*> items_; // one per entry, in the same order
    std::vector<int> takenKeys_;          // pressed keys the popup took, until their release
    int wordStart_ = 0;
};
