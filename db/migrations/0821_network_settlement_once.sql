-- The network cars payment settles the open result of a network sale with one check row per
-- vehicle: proceeds in (type 11) or the loss on sale out (type 13), paid by check. Two clerks
-- working from lists read before either wrote could each write the whole result, and the vehicle
-- was settled twice. A session's settlement row now locks its vehicle and is refused when it
-- goes beyond what is still open: the wrong direction, more than the open amount, or nothing
-- open at all. The proceeds check entered with the network sale itself carries no payment type
-- and keeps its own rule (the clerk is asked when it differs from the result).
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_vendor_payment_network_settles: its current text is db/routines/quendrix/pl_vendor_payment_network_settles.sql
CREATE TRIGGER pl_vendor_payment_network_settles BEFORE INSERT ON pl_vendor_payment FOR EACH ROW EXECUTE FUNCTION pl_vendor_payment_network_settles();
