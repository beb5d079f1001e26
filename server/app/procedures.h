#pragma once

#include "common/frame.h"

#include <QString>
#include <QStringView>

class PgConnection;

// Where a procedure name of the client lives: a package "PKG_X.PROC" is the function proc in
// schema pkg_x, a plain "PL_X", "USP_X" or "UFN_X" a function in quendrix; the owner prefix
// "QUENDRIX." may stand in front of either. Names are folded to lower case.
struct ProcedureTarget
{
    QString schema;
    QString name;

    bool operator==(const ProcedureTarget &other) const = default;
};

// Raises EDatabaseError for a name that is not one to three plain identifiers of that form.
ProcedureTarget procedureTarget(QStringView name);

// Calls the function or procedure with the client's input items bound by name (in any case)
// and returns its OUT and INOUT values by name, under the client's spelling of the name when
// the call listed it; a function without OUT arguments returns its value as "Result".
ParamList callProcedure(PgConnection &db, const ProcCall &call);
