-- The vendor complex payment window's server routines: an open A/R payment of a vendor split in
-- two, and the automatic payment of one or all payable vehicles of a vendor company, one vendor
-- receipt per check, each posted through pl_post_vendor_receipt with its count and total checks.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
