#pragma once

#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <functional>

// The progress texts of the bidding console's actions and of the settlement dialog it runs,
// innermost last: each shows while its action runs and gives way to the text before it,
// whichever way the action ends. Set shows a text outside that order (the main status text).
class TProgressTexts
{
public:
    // Where a text shows (the status bars).
    std::function<void(const QString &text)> Show;

    void Push(const QString &text);
    void Pop();
    void Set(const QString &text);
    // Forgets every saved text and shows none (the vehicle list was opened again).
    void Clear();
    QString Current() const { return m_current; }

    // Pushes the text now and pops it when the returned guard goes out of scope.
    [[nodiscard]] auto Scope(const QString &text)
    {
        Push(text);
        return qScopeGuard([this] { Pop(); });
    }

private:
    void show(const QString &text);

    QStringList m_saved;
    QString m_current;
};

// The same for a caller that may have no texts to show.
[[nodiscard]] inline auto ProgressScope(TProgressTexts *texts, const QString &text)
{
    if (texts)
        texts->Push(text);
    return qScopeGuard([texts] {
        if (texts)
            texts->Pop();
    });
}
