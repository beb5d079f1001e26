-- Deleting a dealer's empty assignments. Only rows of the given pool (the session's own when a
-- session is registered) that are still empty go: pending, with none of the loss, call,
-- release, dispatch and pickup dates. A row that was filled in since it was listed stays, and
-- its stock number is answered so the clerk is told instead of losing a real assignment.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_delete_empty_assignments: its current text is db/routines/quendrix/pl_delete_empty_assignments.sql
