-- A vehicle charge's reporting data (grouping, reporting column, income and cost accounts) are
-- the administrators': a clerk's charge takes them as the plan charge it names has them, or
-- none. A charge the fee calculation made keeps its type, name and amount, and stays the
-- calculation's; only an administrator moves its date. "Edit Charge" holds to that, but any
-- session of the pool could write the columns with a statement of its own. The rules hold for
-- statements a session runs with its own rights; routines of their owner's rights are not
-- sessions, and the fee calculation's own rows (plan links and amount, no reporting data) pass.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine quendrix.pl_inventory_charges_tiers: its current text is db/routines/quendrix/pl_inventory_charges_tiers.sql
CREATE TRIGGER pl_inventory_charges_tiers BEFORE INSERT OR UPDATE ON pl_inventory_charges
    FOR EACH ROW EXECUTE FUNCTION pl_inventory_charges_tiers();
