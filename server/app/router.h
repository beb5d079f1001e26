#pragma once

#include "common/paramlist.h"
#include "common/zexception.h"

#include <optional>

class Session;

// What the server does with a coded number from the client. The handler returns the answer
// list of a request (a one-way list's result is dropped), or nothing when it answers later
// itself; requestId is 0 for one-way lists.
using CodedHandler = std::optional<ParamList> (*)(Session &session, qint32 number, quint32 requestId,
                                                  const ParamList &params);

struct CodedRoute
{
    qint32 number;
    CodedHandler handler;
};

// Raised for the numbers whose work this server does not do yet; a request gets it as Error.
class NotAvailableYet : public ZException
{
public:
    explicit NotAvailableYet(qint32 number)
        : ZException(QStringLiteral("%1: not available on this server yet").arg(number))
    {
    }
};

// The route of a number of the client's catalogue, or nullptr for numbers outside it.
const CodedRoute *findCodedRoute(qint32 number);
