-- The towing desk: the indexes behind the tow-call lists, the comment rules on tow-call
-- comments, and the server routines that delete a call and unlink an item from the inventory,
-- each in one transaction.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The board reads a pool's calls newest first; the comments of a call newest first.
CREATE INDEX pl_tow_call_pool_id_desc_ix ON pl_tow_call (pool_id, id DESC);
CREATE INDEX pl_tow_call_comment_call_date_ix ON pl_tow_call_comment (assignment_id, added_date DESC);
-- The holding list looks for calls without a dispatched truck.
CREATE INDEX pl_tow_call_trucks_dispatched_ix ON pl_tow_call_trucks (tow_call_id) WHERE dispatch_date IS NOT NULL;
CREATE INDEX pl_tow_call_payments_detail_pool_ix ON pl_tow_call_payments (tow_call_detail_id, pool_id);

-- Tow-call comments follow the same author rules as the other comments: written by the
-- session's user at the server's time, changed and deleted by the author on the day, private
-- flag open to all.
UPDATE pl_tow_call_comment SET private = 1 WHERE private NOT IN (0, 1);
ALTER TABLE pl_tow_call_comment ADD CONSTRAINT pl_tow_call_comment_private_ck CHECK (private IN (0, 1));

-- The rules hold for the session roles; the schema's own routines (the call's delete, running
-- as the owner, and the key's cascade) remove a call's comments with the call.
CREATE TRIGGER pl_tow_call_comment_author BEFORE INSERT OR UPDATE OR DELETE ON pl_tow_call_comment
    FOR EACH ROW
    WHEN (current_user::text IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin'))
    EXECUTE FUNCTION comment_author_rules();

-- Deletes a tow call of the session's pool with its trucks, items, charges, payments and
-- comments, all or nothing. A call of another pool, or one that does not exist, is refused.
CREATE FUNCTION pl_tow_call_delete(icall integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    call_pool integer;
BEGIN
    SELECT C.pool_id INTO call_pool FROM pl_tow_call C WHERE C.id = icall;
    IF call_pool IS NULL OR (quendrix.session_pool_id() IS NOT NULL AND call_pool <> quendrix.session_pool_id())
       OR (quendrix.session_pool_id() IS NULL
           AND current_user::text IN ('zelto_user', 'zelto_admin', 'zelto_session_user', 'zelto_session_admin')) THEN
        RAISE EXCEPTION 'No such tow call' USING ERRCODE = 'insufficient_privilege';
    END IF;
    DELETE FROM pl_tow_call_payments WHERE tow_call_detail_id IN (SELECT D.id FROM pl_tow_call_details D WHERE D.tow_call_id = icall);
    DELETE FROM pl_tow_call_charges WHERE tow_call_detail_id IN (SELECT D.id FROM pl_tow_call_details D WHERE D.tow_call_id = icall);
    DELETE FROM pl_tow_call_details WHERE tow_call_id = icall;
    DELETE FROM pl_tow_call_trucks WHERE tow_call_id = icall;
    DELETE FROM pl_tow_call_comment WHERE assignment_id = icall;
    DELETE FROM pl_tow_call WHERE id = icall;
END
$$;
REVOKE ALL ON FUNCTION pl_tow_call_delete(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_tow_call_delete(integer) TO zelto_user, zelto_admin;

-- Unlinks an item of a tow call from its inventory vehicle and makes the charges that were
-- paid by moving them into the inventory unpaid again (any letter case of the payment type);
-- other paid charges stay paid and the vehicle stays in the inventory. Runs as the session, so
-- the row policies keep it to the session's own calls.
CREATE FUNCTION pl_tow_call_clear_inventory(idetail integer) RETURNS void
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pl_tow_call_details D WHERE D.id = idetail) THEN
        RAISE EXCEPTION 'No such tow call item';
    END IF;
    UPDATE pl_tow_call_details SET inventory_id = NULL WHERE id = idetail;
    UPDATE pl_tow_call_charges
       SET paid = 0, payment_type = NULL, paid_date = NULL, paid_notes = NULL
     WHERE tow_call_detail_id = idetail AND upper(payment_type) = upper('Moved To Inventory');
END
$$;
REVOKE ALL ON FUNCTION pl_tow_call_clear_inventory(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_tow_call_clear_inventory(integer) TO zelto_user, zelto_admin;

-- Moves an item of a tow call into the inventory of the call's pool: a pending vehicle made from
-- the item, with the pool's next stock number and the item's payee office as its office; the
-- item is linked to it, and the item's unpaid charges become the vehicle's advance (towing)
-- charges, marked paid as "Moved To Inventory". All in one transaction; an item already moved
-- answers its vehicle. Runs as the session, so the row policies keep it to the session's calls.
CREATE FUNCTION pl_towcall_to_inventory(itow_call_detail_id integer) RETURNS integer
LANGUAGE plpgsql
SET search_path = quendrix, oracle, pg_catalog, public, pg_temp
AS $$
DECLARE
    item record;
    stock bigint;
    vehicle integer;
BEGIN
    SELECT D.*, C.pool_id AS call_pool INTO item
    FROM pl_tow_call_details D JOIN pl_tow_call C ON C.id = D.tow_call_id
    WHERE D.id = itow_call_detail_id
    FOR UPDATE OF D;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No such tow call item';
    END IF;
    IF nvl(item.inventory_id, 0) > 0 THEN
        RETURN item.inventory_id;
    END IF;
    stock := pl_get_next_ctrl_num(item.call_pool);
    INSERT INTO pl_inventory (pool_id, ctrl_num, action_pending, year, make, model, color, vin, license_plate_num, claim_num,
                              police_report_num, filing_id, pickup_date)
    VALUES (item.call_pool, stock, 1, item.year, item.make, item.model, item.color, upper(item.vin), item.license_plate_num,
            left(item.owner_claim_num, 30), item.police_report_num,
            (SELECT O.id FROM pl_orgbox O WHERE O.id = item.invoice_orgbox_id), item.intow_date)
    RETURNING id INTO vehicle;
    UPDATE pl_tow_call_details SET inventory_id = vehicle WHERE id = item.id;
    INSERT INTO pl_inventory_charges (inventory_id, charge_type_id, charge_name, amount, charge_date)
    SELECT vehicle, 5, left(coalesce(nullif(trim(G.charge_name), ''), 'Towing'), 100), G.amount, coalesce(G.the_date, sysdate())
    FROM pl_tow_call_charges G
    WHERE G.tow_call_detail_id = item.id AND nvl(G.paid, 0) = 0 AND nvl(G.amount, 0) <> 0
    ORDER BY G.id;
    UPDATE pl_tow_call_charges
       SET paid = 1, payment_type = 'Moved To Inventory', paid_date = sysdate(), paid_notes = 'Stock # ' || stock
     WHERE tow_call_detail_id = item.id AND nvl(paid, 0) = 0 AND nvl(amount, 0) <> 0;
    RETURN vehicle;
END
$$;
REVOKE ALL ON FUNCTION pl_towcall_to_inventory(integer) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION pl_towcall_to_inventory(integer) TO zelto_user, zelto_admin;

-- A fee plan that trucks are priced by cannot be deleted (its lines go with it when it can).
ALTER TABLE pl_tow_call_trucks DROP CONSTRAINT pl_tow_call_trucks_tfp_fk;
ALTER TABLE pl_tow_call_trucks
    ADD CONSTRAINT pl_tow_call_trucks_tfp_fk FOREIGN KEY (vtp_id) REFERENCES pl_tow_call_tfp (id) ON DELETE RESTRICT NOT VALID;
