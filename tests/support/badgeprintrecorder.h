#pragma once

#include "parties/badgeprints.h"
#include "parties/buyersignin.h"
#include "parties/editorgbox.h"

#include <QList>
#include <QStringList>

// The party windows' badge printer as a test sees it, in use while the recorder lives: each
// print a line in asked ("paper badge BUYER", "paper badge GUEST # 2 (dialog)", "card Ann Acme"),
// the badges and cards kept whole; a print answers printed.
class BadgePrintRecorder final : public TBadgePrinter
{
public:
    QStringList asked;
    QList<TPaperBadge> badges;
    QList<TBadgeCard> cards;
    bool printed = true;

    BadgePrintRecorder() = default;
    BadgePrintRecorder(const BadgePrintRecorder &) = delete;
    BadgePrintRecorder &operator=(const BadgePrintRecorder &) = delete;

    bool PrintPaperBadge(const TPaperBadge &badge, bool showDialog) override
    {
        asked << QStringLiteral("paper badge %1%2").arg(badge.Type, showDialog ? QStringLiteral(" (dialog)") : QString());
        badges << badge;
        return printed;
    }
    bool PrintBadgeCard(const TBadgeCard &card) override
    {
        asked << QStringLiteral("card %1").arg(card.Name);
        cards << card;
        return printed;
    }

private:
    TBadgePrinterScope m_scope{*this};
};
