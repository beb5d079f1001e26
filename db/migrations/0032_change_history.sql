-- The change history of vehicles and companies. The database writes it (triggers below, and
-- the routines that change related rows); sessions only read it, each the rows of its own pool.
-- inventory_id holds the vehicle's id, or the company's id for company rows.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_translog;
CREATE TABLE pl_translog (
    id bigint PRIMARY KEY DEFAULT nextval('seq_pl_translog'),
    ddate timestamp NOT NULL DEFAULT sysdate(),
    userid integer,
    username varchar(50),
    whystring varchar(255),
    ipaddress varchar(64),
    edittype varchar(20) NOT NULL,
    fk_type varchar(40) NOT NULL,
    fk_id integer,
    inventory_id integer,
    altkey varchar(100),
    notes varchar(2000),
    pool_id integer,
    appname varchar(100),
    macaddress varchar(40)
);
CREATE INDEX pl_translog_inventory_ix ON pl_translog (inventory_id, ddate);

-- A trail that its subjects could edit would prove nothing.
REVOKE INSERT, UPDATE, DELETE ON pl_translog FROM zelto_user, zelto_admin;
SELECT public.restrict_to_pool('pl_translog', 'pool_id = (SELECT quendrix.session_pool_id())');
-- Routine quendrix.translog_row: its current text is db/routines/quendrix/translog_row.sql

CREATE TRIGGER pl_inventory_translog AFTER INSERT OR UPDATE OR DELETE ON pl_inventory
    FOR EACH ROW EXECUTE FUNCTION translog_row();
CREATE TRIGGER pl_company_translog AFTER INSERT OR UPDATE OR DELETE ON pl_company
    FOR EACH ROW EXECUTE FUNCTION translog_row();
