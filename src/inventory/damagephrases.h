#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Phrase completion of the damage memos: the token before the caret (back to the previous line
// break or comma) is completed from a list of phrases, each plain text or an abbreviation, "="
// and its expansion.

// The index of the first phrase that begins with the text, case ignored; -1 when none.
int FindPhrase(const QStringList &phrases, const QString &text);
// What a chosen phrase puts into the memo: the part after "=", or the phrase.
QString PhraseExpansion(const QString &phrase);

// The memo after one key: its text and caret, whether the key was consumed (not typed),
// whether the focus moves on, and the phrase to select (-1: leave the selection).
struct TPhraseKeyResult
{
    QString Text;
    int Caret = 0;
    bool Consumed = false;
    bool FocusNext = false;
    int Select = -1;
};

// Tab completes the word being typed from a plain phrase; a comma takes the selected phrase
// when it begins with the token; "=" expands an abbreviation (and is never typed); any other
// character selects the first phrase that begins with the token plus that character.
TPhraseKeyResult PhraseKeyPress(const QString &text, int caret, QChar key, const QStringList &phrases, int selected);
// The token before the caret replaced by the phrase's expansion followed by ", ".
TPhraseKeyResult TakePhrase(const QString &text, int caret, const QString &phrase);
