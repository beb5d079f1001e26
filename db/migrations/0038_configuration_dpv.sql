-- The direct-purchase settings of the configuration editor: the password that starts a DPV
-- run, set and checked only here, and the lookups of the DPV buyer, representative and filing
-- office (bidders, representatives and the offices a representative reports to); the vehicle's
-- pickup address that web-link placeholders name.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- Where the vehicle stands before it is towed in: the web links' placeholders name these.
ALTER TABLE pl_inventory
    ADD COLUMN IF NOT EXISTS location_address varchar(100),
    ADD COLUMN IF NOT EXISTS location_city varchar(50),
    ADD COLUMN IF NOT EXISTS location_state varchar(2),
    ADD COLUMN IF NOT EXISTS location_zip varchar(10);

-- Reports-to links between organisation entities: the child reports to the parent (a
-- representative to its offices).
CREATE TABLE pl_orgbox_relationship (
    parent_orgbox_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    child_orgbox_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    PRIMARY KEY (parent_orgbox_id, child_orgbox_id)
);
CREATE INDEX pl_orgbox_relationship_child_ix ON pl_orgbox_relationship (child_orgbox_id);
-- View quendrix.vw_pl_buyer_orgbox: its current text is db/routines/quendrix/vw_pl_buyer_orgbox.sql
-- View quendrix.vw_pl_adjuster: its current text is db/routines/quendrix/vw_pl_adjuster.sql
-- Routine quendrix.pl_set_dpv_password: its current text is db/routines/quendrix/pl_set_dpv_password.sql
-- Routine quendrix.pl_check_dpv_password: its current text is db/routines/quendrix/pl_check_dpv_password.sql
-- Routine quendrix.pl_dpv_password_exists: its current text is db/routines/quendrix/pl_dpv_password_exists.sql
