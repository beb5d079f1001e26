#pragma once

#include "frame/tabs/seam.h"
#include "parties/buyersignin.h"
#include "parties/editorgbox.h"
#include "parties/partiesseams.h"

#include <QList>
#include <QStringList>

// The party windows' doors and prints as a test sees them, provided while the recorder lives:
// each request a line in asked; the badges and cards kept whole; a print answers printed, the
// select dialog selectAnswer.
class PartySeamsRecorder final : public TPartyPrints
{
public:
    QStringList asked;
    QList<TPaperBadge> badges;
    QList<TBadgeCard> cards;
    bool printed = true;
    int selectAnswer = 0;
    // The last select dialog's query.
    QString selectSql;

    int SelectIdFromQuery(TdmMain *, QWidget *, const QString &caption, const QString &sql) override
    {
        asked << QStringLiteral("select %1").arg(caption);
        selectSql = sql;
        return selectAnswer;
    }
    bool PrintPaperBadge(TdmMain *, const TPaperBadge &badge, bool showDialog) override
    {
        asked << QStringLiteral("paper badge %1%2").arg(badge.Type, showDialog ? QStringLiteral(" (dialog)") : QString());
        badges << badge;
        return printed;
    }
    bool PrintBadgeCard(TdmMain *, const TBadgeCard &card) override
    {
        asked << QStringLiteral("card %1").arg(card.Name);
        cards << card;
        return printed;
    }

private:
    TSeamScope<TPartyPrints> m_prints{*this};
};
