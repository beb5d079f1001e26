-- The pool's vehicles with a lien row, for the lien paperwork list: the vehicle, its owner, the
-- lienholder company the pool pays off (with its phone, fax and e-mail), the payoff and the five
-- paperwork dates. The view reads with the session's own rights, so a session sees the rows of
-- its pool only.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_inventory_lien: its current text is db/routines/quendrix/v_pl_inventory_lien.sql
