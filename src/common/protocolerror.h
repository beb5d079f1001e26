#pragma once

#include "common/zexception.h"

// Raised when bytes from the other side of a connection break the wire format; the
// connection that delivered them can no longer be trusted and is closed by its owner.
class ProtocolError : public ZException
{
public:
    using ZException::ZException;
};
