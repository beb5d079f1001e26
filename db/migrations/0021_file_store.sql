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
-- Routine quendrix.file_store_owner_in_pool: dropped by a later migration
