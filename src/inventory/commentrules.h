#pragma once

#include <QString>

// What a user tries to do to a stored comment.
enum class TCommentAction {
    Edit,   // starts changing it (typing into it)
    Post,   // saves a change
    Delete,
    Mark    // sets it private or public
};

// Why the action on a stored comment is refused; empty when it is allowed. own: the user wrote
// it; old: it was written before today (server time); typed: its text was typed into since the
// row was last loaded, posted or refused. Administrators may delete any comment, but change
// only their own like everybody else. A new comment (not stored yet) is never refused here.
// The database holds the same rules for every session.
QString CommentRefusal(TCommentAction action, bool own, bool old, bool admin, bool typed);
