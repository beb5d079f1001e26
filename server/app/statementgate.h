#pragma once

#include <QString>
#include <QStringView>

// Decides which SQL texts a client may run: data statements only (queries, inserts, updates,
// deletes, merges and calls). Role, session and system settings, DDL, COPY, DO, LISTEN,
// transaction control as text and the like are refused, as is any call of set_config, which
// would change the session's time-outs. The server's own statements do not pass through here.
// Returns the reason for a refusal, or an empty string when the text may run.
QString statementRefusal(QStringView sql);
