-- The Deficits tab's "Unpaid Network Proceed Cars" and "Unpaid Network LOS Cars" test the sign of
-- network_proceed_result, which counted the whole result of a network sale: a sale settled in
-- full stayed listed as unpaid for good. The column now holds what is still open (the result less
-- the network proceeds and losses paid), the same figure the network payment settles; it stays
-- set (0 once settled) for every sold network vehicle, which the network payment list relies on.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- View quendrix.v_pl_deficit: its current text is db/routines/quendrix/v_pl_deficit.sql
