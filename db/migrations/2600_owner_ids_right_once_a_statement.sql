-- Whether the session may read owners' identity data is the same for every row a statement reads:
-- asked once a statement (an uncorrelated sub-select, which the planner runs once) rather than
-- once a row, which had made a month's salvage file of 50,000 vehicles twice as slow.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
ALTER POLICY pool_rows ON pl_inventory_owner_ids
    USING (EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.id = inventory_id) AND (SELECT quendrix.pl_session_sees_owner_ids()))
    WITH CHECK (EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.id = inventory_id) AND (SELECT quendrix.pl_session_sees_owner_ids()));
