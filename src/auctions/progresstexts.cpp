/*
 * Stacks the shown texts so that Pop() brings back the one before, or an empty text when Clear()
 * has left none saved.
 */
#include "auctions/progresstexts.h"

void TProgressTexts::Push(const QString &text)
{
    m_saved << m_current;
    show(text);
}

void TProgressTexts::Pop()
{
    show(m_saved.isEmpty() ? QString() : m_saved.takeLast());
}

void TProgressTexts::Set(const QString &text)
{
    show(text);
}

void TProgressTexts::Clear()
{
    m_saved.clear();
    show(QString());
}

void TProgressTexts::show(const QString &text)
{
    m_current = text;
    if (Show)
        Show(text);
}
