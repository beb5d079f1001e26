-- Two routines that settle money on a session's behalf were redefined without their owner's
-- rights (a CREATE OR REPLACE sets the rights anew): the guards on settled payments then refused
-- their own writes. Each names the session's pool in every statement.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
