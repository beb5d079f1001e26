-- Buyer payments on the server: the sold vehicles still to be paid with their totals, each
-- vehicle's proceeds and buyer result, the vehicle record following its paid sale line, the
-- posting of a buyer receipt and the payment of company A/R charges in one call each, and the
-- undo of receipts. Every routine runs with the caller's rights (the row policies keep it to the
-- session's pool), checks the rows it touches against the session's pool and the receipt's
-- company, and checks the session's right to the client action it stands for.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
