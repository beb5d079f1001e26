-- after: 0001_base
-- One line of the change history for the row a statement changed: filed under the vehicle, the
-- company or the entity the row belongs to (inventory_id holds that subject's id), with the
-- table's name as its type. A row of a company is filed with the company's domain too, so that
-- every pool of the domain sees it. A row that belongs to no subject leaves no line.
CREATE OR REPLACE FUNCTION quendrix.translog_row()
 RETURNS trigger
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    r record;
    j jsonb;
    ident app_session_identity;
    subject bigint;
    vehicle bigint;
    company bigint;
    pool integer;
    domain integer;
BEGIN
    IF TG_OP = 'DELETE' THEN
        r := OLD;
    ELSE
        r := NEW;
    END IF;
    j := to_jsonb(r);
    ident := quendrix.session_identity();
    -- A row of a pool files under that pool, others under the session's.
    pool := coalesce((j->>'pool_id')::integer, ident.pool_id);
    CASE TG_TABLE_NAME
        WHEN 'pl_inventory' THEN
            subject := (j->>'id')::bigint;
        WHEN 'pl_company' THEN
            subject := (j->>'id')::bigint;
            domain := (j->>'domain_id')::integer;
        WHEN 'pl_orgbox' THEN
            subject := (j->>'id')::bigint;
        WHEN 'pl_orgbox_comment' THEN
            subject := (j->>'orgbox_id')::bigint;
        WHEN 'pl_inventory_comment' THEN
            vehicle := (j->>'assignment_id')::bigint;
        WHEN 'pl_inventory_charges', 'pl_inventory_internal', 'pl_vendor_payment' THEN
            vehicle := (j->>'inventory_id')::bigint;
        WHEN 'pl_company_charges', 'pl_company_comment', 'pl_company_onaccount', 'pl_company_shipto' THEN
            company := (j->>'company_id')::bigint;
        WHEN 'pl_tow_agreement_detail' THEN
            company := (j->>'tow_company_id')::bigint;
        WHEN 'pl_vfp' THEN
            company := (j->>'vendor_id')::bigint;
        WHEN 'pl_license' THEN
            -- A licence belongs to a company (object type 1) or to an entity (2).
            IF (j->>'object_type')::integer = 1 THEN
                company := (j->>'object_id')::bigint;
            ELSE
                subject := (j->>'object_id')::bigint;
            END IF;
        ELSE
            subject := (j->>'id')::bigint;
    END CASE;
    IF vehicle IS NOT NULL THEN
        subject := vehicle;
        pool := coalesce((SELECT i.pool_id FROM pl_inventory i WHERE i.id = vehicle), pool);
    ELSIF company IS NOT NULL THEN
        subject := company;
        domain := (SELECT c.domain_id FROM pl_company c WHERE c.id = company);
    END IF;
    IF subject IS NULL THEN
        RETURN NULL;
    END IF;
    INSERT INTO pl_translog (userid, username, whystring, ipaddress, edittype, fk_type, fk_id, inventory_id,
                             pool_id, domain_id, appname)
    VALUES (ident.user_id, ident.user_name, left(current_setting('zelto.why', true), 255),
            coalesce(ident.client_address, host(inet_client_addr())),
            CASE TG_OP WHEN 'INSERT' THEN 'INS' WHEN 'UPDATE' THEN 'UPD' ELSE 'DEL' END,
            upper(TG_TABLE_NAME), (j->>'id')::bigint, subject, pool, domain, current_setting('application_name', true));
    RETURN NULL;
END
$function$;
REVOKE ALL ON FUNCTION quendrix.translog_row() FROM PUBLIC;
