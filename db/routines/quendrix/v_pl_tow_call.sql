-- after: 2500_tow_call_list_cleared_flag_and_first_truck
-- The status: a cancelled call is cancelled; a call without trucks has none requested; a call
-- whose trucks are not dispatched is holding; otherwise the furthest mark any truck or item
-- has reached (arrived, in tow, on scene, en route, dispatched).
CREATE OR REPLACE VIEW quendrix.v_pl_tow_call WITH (security_invoker=true) AS
 SELECT c.id,
    c.pool_id,
    c.vendor_id,
    c.call_type,
    c.call_desc,
    c.requested_by,
    c.contact_phone,
    c.received_by,
    c.received_date,
    c.created_date_local,
    c.created_date,
    c.cleared_date,
    c.cancel_date,
    c.closed_date,
        CASE
            WHEN c.cancel_date IS NOT NULL THEN 'CALL_CANCELED'::text
            WHEN t.requested = 0 THEN 'CALL_NO_TRUCKS_REQUESTED'::text
            WHEN t.dispatched = 0 THEN 'CALL_HOLDING'::text
            WHEN d.arrived > 0 THEN 'CAR_ARRIVED'::text
            WHEN d.intow > 0 THEN 'CAR_INTOW'::text
            WHEN t.onscene > 0 THEN 'TRUCK_ONSCENE'::text
            WHEN t.enroute > 0 THEN 'TRUCK_ENROUTE'::text
            ELSE 'TRUCK_DISPATCHED'::text
        END::character varying(24) AS tow_call_status,
    v.name AS vendor_name,
    t.requested AS tow_trucks_requested,
    t.assigned AS tow_trucks_assigned,
    t.dispatched AS tow_trucks_dispatched,
    t.enroute AS tow_trucks_enroute,
    t.onscene AS tow_trucks_on_scene,
    d.items AS tow_cars_to_tow,
    t.first_onscene AS call_onscene_time,
    (c.cleared_date IS NOT NULL)::integer AS call_cleared,
    (t.assigned > 0)::integer AS cb_trucks_assigned,
    (t.dispatched > 0)::integer AS cb_trucks_dispatched,
    (t.enroute > 0)::integer AS cb_trucks_enroute,
    (t.onscene > 0)::integer AS cb_trucks_onscene,
    (t.requested > 0 AND t.cleared = t.requested)::integer AS cb_trucks_cleared,
    (d.intow > 0)::integer AS cb_cars_intow,
    (d.arrived > 0)::integer AS cb_cars_arrived,
    (d.items > 0 AND d.cleared = d.items)::integer AS cb_cars_cleared,
    m.total AS total_amount,
    m.total - m.paid AS total_unpaid_amount,
    m.paid AS total_paid_amount,
    lt.dispatch_truck,
    lt.dispatch_driver,
    fi.pickup_address_1 AS pickup_address1,
    fi.pickup_city,
    fi.pickup_state,
    fi.pickup_zip,
    fi.delivery_address1,
    fi.delivery_city,
    fi.delivery_state,
    fi.delivery_zip,
    concat_ws(', '::text, fi.pickup_address_1, fi.pickup_city, (fi.pickup_state::text || ' '::text) || fi.pickup_zip::text)::character varying(226) AS pickup_full_address,
    concat_ws(', '::text, fi.delivery_address1, fi.delivery_city, (fi.delivery_state::text || ' '::text) || fi.delivery_zip::text)::character varying(226) AS delivery_full_address
   FROM pl_tow_call c
     LEFT JOIN pl_company v ON v.id = c.vendor_id
     CROSS JOIN LATERAL ( SELECT count(*)::integer AS requested,
            count(*) FILTER (WHERE nvl(k.dispatch_truck, ''::character varying)::text <> ''::text OR nvl(k.dispatch_driver, ''::character varying)::text <> ''::text)::integer AS assigned,
            count(k.dispatch_date)::integer AS dispatched,
            count(k.enroute_date)::integer AS enroute,
            count(k.onscene_date)::integer AS onscene,
            count(k.cleared_date)::integer AS cleared,
            min(k.onscene_date) AS first_onscene
           FROM pl_tow_call_trucks k
          WHERE k.tow_call_id = c.id) t
     CROSS JOIN LATERAL ( SELECT count(*)::integer AS items,
            count(i.intow_date)::integer AS intow,
            count(i.arrived_date)::integer AS arrived,
            count(i.cleared_date)::integer AS cleared
           FROM pl_tow_call_details i
          WHERE i.tow_call_id = c.id) d
     CROSS JOIN LATERAL ( SELECT COALESCE(sum(g.amount), 0::numeric)::numeric(12,2) AS total,
            COALESCE(( SELECT sum(p.amount) AS sum
                   FROM pl_tow_call_payments p
                     JOIN pl_tow_call_details i2 ON i2.id = p.tow_call_detail_id
                  WHERE i2.tow_call_id = c.id), 0::numeric)::numeric(12,2) AS paid
           FROM pl_tow_call_charges g
             JOIN pl_tow_call_details i ON i.id = g.tow_call_detail_id
          WHERE i.tow_call_id = c.id) m
     LEFT JOIN LATERAL ( SELECT k.dispatch_truck,
            k.dispatch_driver
           FROM pl_tow_call_trucks k
          WHERE k.tow_call_id = c.id
          ORDER BY k.id
         LIMIT 1) lt ON true
     LEFT JOIN LATERAL ( SELECT i.id,
            i.tow_call_id,
            i.created_date,
            i.inventory_id,
            i.year,
            i.make,
            i.model,
            i.color,
            i.body_type,
            i.vin,
            i.license_plate_num,
            i.license_plate_state,
            i.vehicle_desc,
            i.tow_position,
            i.pickup_name,
            i.pickup_contact,
            i.pickup_address_1,
            i.pickup_address_2,
            i.pickup_city,
            i.pickup_state,
            i.pickup_zip,
            i.pickup_county,
            i.pickup_phone,
            i.pickup_notes,
            i.pickup_xstreets,
            i.pickup_directions,
            i.pickup_mileage,
            i.pickup_tow_call_truck_id,
            i.delivery_name,
            i.delivery_contact,
            i.delivery_address1,
            i.delivery_address2,
            i.delivery_city,
            i.delivery_state,
            i.delivery_zip,
            i.delivery_county,
            i.delivery_phone,
            i.delivery_notes,
            i.delivery_mileage,
            i.delivery_clearedby,
            i.intow_date,
            i.arrived_date,
            i.cleared_date,
            i.tow_miles,
            i.tow_time_hours,
            i.tow_time_mins,
            i.owner_name,
            i.owner_phone,
            i.owner_claim_num,
            i.owner_dol,
            i.release_to_name,
            i.release_to_address,
            i.release_to_phone,
            i.release_to_driver_lic,
            i.release_to_date,
            i.release_to_notes,
            i.police_report_num,
            i.police_officer,
            i.police_hold_reason,
            i.police_clearedby,
            i.police_release_date,
            i.police_require_release,
            i.invoice_orgbox_id,
            i.payee_name,
            i.payee_address,
            i.payee_city,
            i.payee_state,
            i.payee_zip,
            i.invoice_num,
            i.invoice_date,
            i.qb_invoice_id
           FROM pl_tow_call_details i
          WHERE i.tow_call_id = c.id
          ORDER BY i.id
         LIMIT 1) fi ON true;
REVOKE ALL ON quendrix.v_pl_tow_call FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_tow_call TO zelto_admin;
GRANT DELETE, INSERT, SELECT, UPDATE ON quendrix.v_pl_tow_call TO zelto_user;
