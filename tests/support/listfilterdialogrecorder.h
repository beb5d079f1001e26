#pragma once

#include "frame/bases/listfilterseams.h"
#include "frame/tabs/seam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The lists' filter dialog as a test sees it, provided while the recorder lives. Each prompt is
// recorded as "kind|caption|label|label2|sql|sql2" with the values it offered
// ("Value|Value2"), and answered with the next of `answers` in turn: nullopt (or no answer left)
// is the user's Cancel, an answer is what the user entered and OK.
class ListFilterDialogRecorder final : public TListFilterDialog
{
public:
    struct Ask
    {
        QString page;
        QString offered;
        bool twoValues = false;
    };
    QList<Ask> asked;
    QList<std::optional<TFilterAnswer>> answers;

    QStringList pages() const
    {
        QStringList out;
        for (const Ask &ask : asked)
            out << ask.page;
        return out;
    }

    bool AskValue(QWidget *, int kind, const QString &caption, const QString &label, const QString &sql,
                  TFilterAnswer &answer) override
    {
        return reply(false, kind, caption, label, QString(), sql, QString(), answer);
    }

    bool AskTwoValues(QWidget *, int kind, const QString &caption, const QString &label, const QString &label2,
                      const QString &sql, const QString &sql2, TFilterAnswer &answer) override
    {
        return reply(true, kind, caption, label, label2, sql, sql2, answer);
    }

private:
    bool reply(bool twoValues, int kind, const QString &caption, const QString &label, const QString &label2,
               const QString &sql, const QString &sql2, TFilterAnswer &answer)
    {
        asked << Ask{QStringList{QString::number(kind), caption, label, label2, sql, sql2}.join(u'|'),
                     answer.Value + u'|' + answer.Value2, twoValues};
        if (answers.isEmpty() || !answers.first()) {
            if (!answers.isEmpty())
                answers.removeFirst();
            return false;
        }
        answer = *answers.takeFirst();
        return true;
    }

    TSeamScope<TListFilterDialog> m_scope{*this};
};
