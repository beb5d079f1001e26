-- The papers a vehicle's tow hands to the tow company's system: the pickup order and the sticker
-- set as PDF in Base64, each written when a tow is created or updated in that system and taken
-- by its delivery (which marks it processed). Sessions add papers and take back those not
-- taken yet; what the delivery marks is its own.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

CREATE SEQUENCE seq_pl_inventory_files;
CREATE TABLE pl_inventory_files (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_inventory_files'),
    inventory_id integer NOT NULL REFERENCES pl_inventory (id) ON DELETE CASCADE,
    file_type varchar(30) NOT NULL,
    file_ext varchar(10),
    file_data text,
    created timestamp NOT NULL DEFAULT localtimestamp,
    processed timestamp,
    status varchar(100)
);
CREATE INDEX pl_inventory_files_inventory_ix ON pl_inventory_files (inventory_id);
SELECT public.restrict_to_pool('pl_inventory_files', 'EXISTS (SELECT 1 FROM quendrix.pl_inventory i WHERE i.id = inventory_id)');
SELECT public.declare_owner('pl_inventory_files', 'pool');
GRANT SELECT, INSERT, DELETE ON pl_inventory_files TO zelto_user, zelto_admin;
REVOKE UPDATE ON pl_inventory_files FROM zelto_user, zelto_admin;
GRANT USAGE, SELECT ON SEQUENCE seq_pl_inventory_files TO zelto_user, zelto_admin;
