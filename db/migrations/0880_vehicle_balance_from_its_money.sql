-- A vehicle's balance was read from pl_inventory.fin_result, a column nothing in the accounting
-- writes: on real data every vehicle read as balanced, so an unbalanced one closed without a word
-- and the Deficits tab's balance filters stayed empty. The balance is now worked out from the
-- vehicle's own money each time it is read: what the sale brings the vendor less the charges not
-- yet covered by the vendor's advance prepaids, as the vendor receipts count it (a vendor paid on
-- the sale price alone carries neither charges nor prepaids), and nothing once the vendor is
-- settled. Positive is owed to the vendor, negative owed by the vendor. It reads through the row
-- policies, so another pool's vehicle answers 0 as a missing one does.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
