#pragma once

// Clerks of pool 91 logged in to the test's application server with today's auction 961 active,
// live bidding consoles of theirs on the test's bid server, and the clerk at them: every
// question answered Yes, a buyer badge taken as proposed.
#include "auctions/bidserverconnection.h"
#include "auctions/virtualbidding.h"
#include "biddingservers.h"
#include "loginsession.h"
#include "scriptedinteraction.h"

#include <memory>

inline void AnswerAsTheClerk(ScriptedInteraction &user)
{
    user.answer(QString(), true);
    user.answerWith(QStringLiteral("Buyer Badge #"), [&user] { return QVariant(user.offered.constLast()); });
}

// The texts of the error boxes the consoles showed, apart from their messages.
inline QStringList ErrorsShown(const ScriptedInteraction &user)
{
    QStringList errors;
    for (qsizetype i = 0; i < user.asked.size(); ++i)
        if (user.asked.at(i).startsWith(QLatin1String("error")))
            errors << user.texts.at(i);
    return errors;
}

inline std::unique_ptr<ConnectionDm> LoginConsoleClerk(BiddingServers &servers, const QString &user, const QString &password)
{
    QString error;
    const int id = AppServerProcess::createUser(*servers.db, QStringLiteral("P91"), user, password, QStringLiteral("Clerk"), true, &error);
    if (id <= 0) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    std::unique_ptr<ConnectionDm> session = LoginSession(*servers.app, QStringLiteral("P91"), user, password, id, 91, false);
    if (session) {
        TSession s = session->Session;
        s.ActiveAuctionId = 961;
        session->SetSession(s);
    }
    return session;
}

template<class Console = TfrmVirtualBidding>
std::unique_ptr<Console> OpenClerkConsole(BiddingServers &servers, ConnectionDm *session, bool viewer)
{
    auto *connection = new TBidServerConnection;
    connection->ConfigureFor(session);
    connection->Address = {QStringLiteral("127.0.0.1"), servers.bid->port()};
    auto window = std::make_unique<Console>(session, nullptr, connection);
    connection->setParent(window.get());
    window->ViewerMode = viewer;
    return window;
}
