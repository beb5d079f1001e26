-- Badges of organisation entities (bidders, vendor representatives). The printed barcode is the
-- kind prefix, the badge id in nine digits and the five-digit check number that the database
-- gives each badge when it is inserted; readers take only the id.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_badge;
CREATE TABLE pl_badge (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_badge'),
    orgbox_id integer NOT NULL REFERENCES pl_orgbox (id) ON DELETE CASCADE,
    valid integer NOT NULL DEFAULT 1,
    hash integer NOT NULL DEFAULT floor(random() * 100000)::integer CHECK (hash BETWEEN 0 AND 99999),
    date_created timestamp NOT NULL DEFAULT sysdate(),
    to_be_printed integer,
    migration_id integer
);
CREATE INDEX pl_badge_orgbox_ix ON pl_badge (orgbox_id, valid);

