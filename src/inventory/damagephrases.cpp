/*
 * Completes damage phrases while the user types into a memo. PhraseKeyPress looks at the token
 * before the caret and the selected phrase, then returns the new text and caret or the phrase to
 * select; it changes no control itself, so the caller must apply the result.
 */
#include "inventory/damagephrases.h"

#include "frame/ucl/ucl.h"

// The first match in list order wins, and an empty text matches the first phrase.
int FindPhrase(const QStringList &phrases, const QString &text)
{
    for (int i = 0; i < phrases.size(); ++i) {
        if (phrases.at(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// "FB=Front bumper" gives "Front bumper"; a phrase without an equals sign is its own expansion.
QString PhraseExpansion(const QString &phrase)
{
    const int equals = phrase.indexOf(QLatin1Char('='));
    return equals >= 0 ? phrase.mid(equals + 1) : phrase;
}

// Replaces the text from the token's start to the caret and keeps what follows. With "Hood, fr", a
// token start of 6 and "Front bumper", the text becomes "Hood, Front bumper, " and the caret 6 +
// 14 = 20.
TPhraseKeyResult TakePhrase(const QString &text, int caret, const QString &phrase)
{
    const int start = GetMemoTokenStart(text, caret);
    const QString insert = PhraseExpansion(phrase) + QStringLiteral(", ");
    TPhraseKeyResult result;
    result.Text = text.left(start) + insert + text.mid(caret);
    result.Caret = start + int(insert.size());
    result.Consumed = true;
    return result;
}

TPhraseKeyResult PhraseKeyPress(const QString &text, int caret, QChar key, const QStringList &phrases, int selected)
{
    TPhraseKeyResult result;
    result.Text = text;
    result.Caret = caret;
    const QString token = GetMemoCurrentToken(text, caret);
    const QString phrase = selected >= 0 && selected < phrases.size() ? phrases.at(selected) : QString();
    if (key == QLatin1Char('\t')) {
        result.Consumed = true;
        // Tab leaves the memo only when no token is begun; otherwise it is consumed even if
        // nothing can be completed.
        if (token.isEmpty()) {
            result.FocusNext = true;
        } else if (!phrase.contains(QLatin1Char('=')) && !token.endsWith(QLatin1Char(' '))
                   && phrase.startsWith(token, Qt::CaseInsensitive)) {
            // Completes one word at a time and keeps the typed letters: "fr" with "Front bumper"
            // gains "ont " and the caret moves by 4.
            QString rest = phrase.mid(token.size());
            const int blank = rest.indexOf(QLatin1Char(' '));
            if (blank >= 0)
                rest = rest.left(blank);
            rest += QLatin1Char(' ');
            result.Text = text.left(caret) + rest + text.mid(caret);
            result.Caret = caret + int(rest.size());
        }
        return result;
    }
    if (key == QLatin1Char(',')) {
        if (!phrase.isEmpty() && phrase.startsWith(token.trimmed(), Qt::CaseInsensitive))
            return TakePhrase(text, caret, phrase);
        return result;
    }
    // The equals sign expands only a fully typed abbreviation: "FB" takes "FB=Front bumper", "F"
    // does not. It is consumed in both cases.
    if (key == QLatin1Char('=')) {
        result.Consumed = true;
        if (!token.isEmpty() && !token.endsWith(QLatin1Char(' '))
            && phrase.startsWith(token + QLatin1Char('='), Qt::CaseInsensitive))
            return TakePhrase(text, caret, phrase);
        return result;
    }
    // The key is not in the text yet, so it is added to the token for the search; -1 means no
    // phrase fits.
    result.Select = FindPhrase(phrases, token + key);
    return result;
}
