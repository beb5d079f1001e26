-- Stock numbers are drawn through the pool's one numbering function (sessions cannot write the
-- counter themselves), skipping numbers a vehicle of the pool already carries.
CREATE OR REPLACE FUNCTION pl_get_next_ctrl_num(pool_id integer, OUT result bigint)
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
BEGIN
    LOOP
        result := quendrix.draw_pool_number(pl_get_next_ctrl_num.pool_id, 'ctrl_num');
        EXIT WHEN NOT EXISTS (SELECT 1 FROM pl_inventory i
                              WHERE i.pool_id = pl_get_next_ctrl_num.pool_id AND i.ctrl_num = result);
    END LOOP;
END
$$;

-- The file index asks the same ownership question as the file store, for the session's pool.
CREATE OR REPLACE FUNCTION file_store_index(iaction text, iobject_type text, iowner_id bigint, ifile_name text,
                                            ifile_size bigint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, pg_temp
AS $$
DECLARE
    pool integer := quendrix.session_pool_id();
    kind text := upper(regexp_replace(iobject_type, '^[^.]*\.', ''));
    category text;
BEGIN
    IF pool IS NULL OR NOT quendrix.file_store_owner_of_pool(pool, iobject_type, iowner_id) THEN
        RAISE EXCEPTION 'Stored files of % % are not of the session''s pool', iobject_type, iowner_id
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF upper(iaction) = 'DELETE' THEN
        DELETE FROM quendrix.s3file f
        WHERE f.object_type = kind AND f.object_id = iowner_id AND f.filename = ifile_name;
        RETURN;
    END IF;
    category := CASE
        WHEN ifile_name ~ '^[0-9]+_[A-Za-z0-9 &#()+-]+_[0-9]{14}_[0-9]+\.' THEN
            upper(substring(ifile_name FROM '^[0-9]+_([A-Za-z0-9 &#()+-]+)_[0-9]{14}_'))
        WHEN upper(ifile_name) LIKE '%.JPG' THEN 'PHOTO'
        ELSE 'FILE' END;
    INSERT INTO quendrix.s3file (object_type, object_id, pool_id, filename, filecategory, filesize)
    VALUES (kind, iowner_id, pool, ifile_name, category, ifile_size)
    ON CONFLICT (object_type, object_id, filename)
    DO UPDATE SET filecategory = EXCLUDED.filecategory, filesize = EXCLUDED.filesize, ddate = sysdate(),
                  pool_id = EXCLUDED.pool_id;
END
$$;

SELECT public.declare_owner('cardamage', 'none');
SELECT public.declare_owner('qx_partslist', 'none');
SELECT public.declare_owner('s3file', 'pool');

-- The dashboard counts name the sale date apart from the vehicle's own auction date column.
CREATE OR REPLACE FUNCTION tn_stats(idomainid integer,
                         OUT rpresale integer, OUT runawarded integer, OUT runpaid integer,
                         OUT rneedtransport integer, OUT rintransit integer,
                         OUT rawaitingtitle integer, OUT rincomplete integer,
                         OUT rpresale_stale integer, OUT runawarded_stale integer,
                         OUT runpaid_stale integer, OUT rneedtransport_stale integer,
                         OUT rintransit_stale integer, OUT rawaitingtitle_stale integer,
                         OUT rincomplete_stale integer)
LANGUAGE sql STABLE
SET search_path = quendrix, oracle, pg_catalog, public
AS $$
WITH states AS (
    SELECT CASE
               WHEN i.sale_date IS NOT NULL AND i.paid_date IS NULL THEN 'unpaid'
               WHEN i.sale_date IS NOT NULL THEN NULL
               WHEN i.pickup_date IS NULL AND i.dispatch_date IS NOT NULL THEN 'intransit'
               WHEN i.pickup_date IS NULL AND i.release_date IS NOT NULL THEN 'needtransport'
               WHEN i.pickup_date IS NULL THEN 'incomplete'
               WHEN a.the_date < trunc(sysdate()) THEN 'unawarded'
               WHEN i.title_state_received_date IS NULL THEN 'awaitingtitle'
               ELSE 'presale'
           END AS state,
           i.*, a.the_date AS sale_auction_date,
           p.stale_sold_but_unpaid, p.stale_ready_for_pickup, p.stale_not_released,
           p.stale_ready_for_sale, p.stale_titles
    FROM pl_inventory i
    JOIN pl_pool p ON p.id = i.pool_id
    LEFT JOIN pl_auction a ON a.id = i.auction_id
    WHERE p.vendor_domain_id = tn_stats.idomainid
      AND i.closed_date IS NULL
),
aged AS (
    SELECT s.state,
           CASE s.state
               WHEN 'unpaid' THEN s.sale_date
               WHEN 'intransit' THEN s.dispatch_date
               WHEN 'needtransport' THEN s.release_date
               WHEN 'incomplete' THEN coalesce(s.created_date, s.call_date)
               WHEN 'unawarded' THEN s.sale_auction_date
               WHEN 'awaitingtitle' THEN s.pickup_date
               WHEN 'presale' THEN s.title_state_received_date
           END AS since,
           CASE s.state
               WHEN 'unpaid' THEN s.stale_sold_but_unpaid
               WHEN 'intransit' THEN s.stale_ready_for_pickup
               WHEN 'needtransport' THEN s.stale_ready_for_pickup
               WHEN 'incomplete' THEN s.stale_not_released
               WHEN 'unawarded' THEN s.stale_ready_for_sale
               WHEN 'awaitingtitle' THEN s.stale_titles
               WHEN 'presale' THEN s.stale_ready_for_sale
           END AS stale_days
    FROM states s
    WHERE s.state IS NOT NULL
),
marked AS (
    SELECT state,
           stale_days IS NOT NULL
               AND since < sysdate()::timestamp - stale_days * interval '1 day' AS stale
    FROM aged
)
SELECT count(*) FILTER (WHERE state = 'presale')::integer,
       count(*) FILTER (WHERE state = 'unawarded')::integer,
       count(*) FILTER (WHERE state = 'unpaid')::integer,
       count(*) FILTER (WHERE state = 'needtransport')::integer,
       count(*) FILTER (WHERE state = 'intransit')::integer,
       count(*) FILTER (WHERE state = 'awaitingtitle')::integer,
       count(*) FILTER (WHERE state = 'incomplete')::integer,
       count(*) FILTER (WHERE state = 'presale' AND stale)::integer,
       count(*) FILTER (WHERE state = 'unawarded' AND stale)::integer,
       count(*) FILTER (WHERE state = 'unpaid' AND stale)::integer,
       count(*) FILTER (WHERE state = 'needtransport' AND stale)::integer,
       count(*) FILTER (WHERE state = 'intransit' AND stale)::integer,
       count(*) FILTER (WHERE state = 'awaitingtitle' AND stale)::integer,
       count(*) FILTER (WHERE state = 'incomplete' AND stale)::integer
FROM marked
$$;
