-- The server file store: the log of every file added to or deleted from it, and the test of
-- whether a stored object belongs to the session's pool, which the application server asks
-- before it touches an object's files.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- One row per addition or deletion. The names are kept upper-cased as the client writes them.
-- A log: sessions add rows and read them, never change them.
CREATE SEQUENCE seq_app_scanned_images;
CREATE TABLE app_scanned_images (
    id integer PRIMARY KEY DEFAULT nextval('seq_app_scanned_images'),
    app_name varchar(100),
    domain_name varchar(20),
    user_name varchar(50),
    action varchar(20) NOT NULL,
    car_id integer,
    file_type varchar(100),
    file_name varchar(255),
    file_size bigint,
    directory varchar(100),
    directory_prefix varchar(100),
    action_date timestamp NOT NULL DEFAULT sysdate(),
    pool_id integer DEFAULT quendrix.session_pool_id() REFERENCES pl_pool (id)
);
CREATE INDEX app_scanned_images_car_ix ON app_scanned_images (car_id, action_date);
REVOKE UPDATE, DELETE ON app_scanned_images FROM zelto_user, zelto_admin;
SELECT public.restrict_to_pool('app_scanned_images', 'pool_id = (SELECT quendrix.session_pool_id())');

-- Whether the owner of stored files (by its object type and id) belongs to the session's pool.
-- It runs as the session, so the pool policies of the tables it reads apply. Vehicles are the
-- pool's own; companies and their people belong to the pool's vendor or buyer domain; a pool
-- only to itself. Tow calls count once their table exists.
CREATE FUNCTION file_store_owner_in_pool(iobject_type text, iowner_id bigint) RETURNS boolean
LANGUAGE plpgsql STABLE
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    found boolean := false;
BEGIN
    CASE upper(iobject_type)
    WHEN 'ZELTO.CARPHOTOS' THEN
        SELECT EXISTS (SELECT 1 FROM quendrix.pl_inventory i
                       WHERE i.id = iowner_id AND i.pool_id = quendrix.session_pool_id()) INTO found;
    WHEN 'ZELTO.COMPANIES' THEN
        SELECT EXISTS (SELECT 1 FROM quendrix.pl_company c JOIN quendrix.pl_pool p ON p.id = quendrix.session_pool_id()
                       WHERE c.id = iowner_id AND c.domain_id IN (p.vendor_domain_id, p.buyer_domain_id)) INTO found;
    WHEN 'ZELTO.PEOPLE' THEN
        SELECT EXISTS (SELECT 1 FROM quendrix.pl_orgbox o
                       JOIN quendrix.pl_company c ON c.id = o.company_id
                       JOIN quendrix.pl_pool p ON p.id = quendrix.session_pool_id()
                       WHERE o.id = iowner_id AND c.domain_id IN (p.vendor_domain_id, p.buyer_domain_id)) INTO found;
    WHEN 'ZELTO.TOWCALLS' THEN
        IF to_regclass('quendrix.pl_tow_call') IS NOT NULL THEN
            EXECUTE 'SELECT EXISTS (SELECT 1 FROM quendrix.pl_tow_call t WHERE t.id = $1 AND t.pool_id = $2)'
                INTO found USING iowner_id, quendrix.session_pool_id();
        END IF;
    WHEN 'ZELTO.POOLS' THEN
        found := iowner_id = quendrix.session_pool_id();
    WHEN 'ZELTO.DOMAINS' THEN
        SELECT EXISTS (SELECT 1 FROM quendrix.pl_pool p
                       WHERE p.id = quendrix.session_pool_id() AND iowner_id IN (p.vendor_domain_id, p.buyer_domain_id))
        INTO found;
    ELSE
        found := false;
    END CASE;
    RETURN coalesce(found, false);
END
$$;
