-- A sold vehicle's automatic buyer fees (storage, misc., late, gate and load) from its buyer fee
-- plan, and clearing them. Both run with the caller's rights: the vehicle and its sale record are
-- read and written under their pool's row policies, the plans under their buyer domain's.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
