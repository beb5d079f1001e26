-- The buyer receipt posting runs with its owner's rights. It names every row it touches by the
-- session's pool and the receipt's buyer company itself (the receipt, the vehicles' sale lines
-- and records, the A/R charges and prepaids), so the row policies and the per-row link checks
-- of the session repeated those checks on thousands of rows: attaching 5,000 charges to one
-- receipt checked that receipt 5,000 times. The guards on paid and closed money hold for the
-- session either way, and the session's action rights are read from the session.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
