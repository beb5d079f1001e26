/*
 * Picks the refusal by testing ownership before age, so another user's old comment gets the
 * message about ownership.
 */
#include "inventory/commentrules.h"

QString CommentRefusal(TCommentAction action, bool own, bool old, bool admin, bool typed)
{
    switch (action) {
    case TCommentAction::Mark:
        return QString();
    case TCommentAction::Edit:
    case TCommentAction::Post:
        if (!own)
            return QStringLiteral("You Can Not Change Anyone Else's Comments...");
        // Age alone does not refuse: the user's own old comment can still be posted as long as its
        // text was not typed into.
        if (old && typed)
            return QStringLiteral("You Can Not Change Old Comments...");
        return QString();
    case TCommentAction::Delete:
        if (admin)
            return QString();
        if (!own)
            return QStringLiteral("You Can Not Delete Anyone Else's Comments...");
        if (old)
            return QStringLiteral("You Can Not Delete Old Comments...");
        return QString();
    }
    return QString();
}
