-- The winning-bid dialog's settlement takes whether its Sale or Call starts the will call afresh:
-- the routine of nine arguments gives way to the one of ten (its text is the routine file's).
DROP FUNCTION IF EXISTS quendrix.pl_vb_settle_sale(integer, integer, integer, integer, integer, numeric, numeric, character varying,
                                                   character varying);
