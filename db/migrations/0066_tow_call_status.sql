-- One row per tow call with its progress derived from the event dates, its counters, totals,
-- current truck and the first item's pickup and delivery places.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;

-- The status: a cancelled call is cancelled; a call without trucks has none requested; a call
-- whose trucks are not dispatched is holding; otherwise the furthest mark any truck or item
-- has reached (arrived, in tow, on scene, en route, dispatched).
CREATE VIEW v_pl_tow_call WITH (security_invoker = true) AS
SELECT C.*,
       CASE
           WHEN C.cancel_date IS NOT NULL THEN 'CALL_CANCELED'
           WHEN T.requested = 0 THEN 'CALL_NO_TRUCKS_REQUESTED'
           WHEN T.dispatched = 0 THEN 'CALL_HOLDING'
           WHEN D.arrived > 0 THEN 'CAR_ARRIVED'
           WHEN D.intow > 0 THEN 'CAR_INTOW'
           WHEN T.onscene > 0 THEN 'TRUCK_ONSCENE'
           WHEN T.enroute > 0 THEN 'TRUCK_ENROUTE'
           ELSE 'TRUCK_DISPATCHED'
       END::varchar(24) AS tow_call_status,
       V.name::varchar(100) AS vendor_name,
       T.requested AS tow_trucks_requested, T.assigned AS tow_trucks_assigned, T.dispatched AS tow_trucks_dispatched,
       T.enroute AS tow_trucks_enroute, T.onscene AS tow_trucks_on_scene, D.items AS tow_cars_to_tow,
       T.first_onscene AS call_onscene_time, C.cleared_date AS call_cleared,
       (T.assigned > 0)::integer AS cb_trucks_assigned, (T.dispatched > 0)::integer AS cb_trucks_dispatched,
       (T.enroute > 0)::integer AS cb_trucks_enroute, (T.onscene > 0)::integer AS cb_trucks_onscene,
       (T.requested > 0 AND T.cleared = T.requested)::integer AS cb_trucks_cleared,
       (D.intow > 0)::integer AS cb_cars_intow, (D.arrived > 0)::integer AS cb_cars_arrived,
       (D.items > 0 AND D.cleared = D.items)::integer AS cb_cars_cleared,
       M.total AS total_amount, M.total - M.paid AS total_unpaid_amount, M.paid AS total_paid_amount,
       LT.dispatch_truck, LT.dispatch_driver,
       FI.pickup_address_1 AS pickup_address1, FI.pickup_city, FI.pickup_state, FI.pickup_zip,
       FI.delivery_address1, FI.delivery_city, FI.delivery_state, FI.delivery_zip,
       concat_ws(', ', FI.pickup_address_1, FI.pickup_city, FI.pickup_state || ' ' || FI.pickup_zip)::varchar(226)
           AS pickup_full_address,
       concat_ws(', ', FI.delivery_address1, FI.delivery_city, FI.delivery_state || ' ' || FI.delivery_zip)::varchar(226)
           AS delivery_full_address
FROM pl_tow_call C
LEFT JOIN pl_company V ON V.id = C.vendor_id
CROSS JOIN LATERAL (
    SELECT count(*)::integer AS requested,
           count(*) FILTER (WHERE nvl(K.dispatch_truck, '') <> '' OR nvl(K.dispatch_driver, '') <> '')::integer AS assigned,
           count(K.dispatch_date)::integer AS dispatched, count(K.enroute_date)::integer AS enroute,
           count(K.onscene_date)::integer AS onscene, count(K.cleared_date)::integer AS cleared,
           min(K.onscene_date) AS first_onscene
    FROM pl_tow_call_trucks K WHERE K.tow_call_id = C.id) T
CROSS JOIN LATERAL (
    SELECT count(*)::integer AS items, count(I.intow_date)::integer AS intow, count(I.arrived_date)::integer AS arrived,
           count(I.cleared_date)::integer AS cleared
    FROM pl_tow_call_details I WHERE I.tow_call_id = C.id) D
CROSS JOIN LATERAL (
    SELECT coalesce(sum(G.amount), 0)::numeric(12, 2) AS total,
           coalesce((SELECT sum(P.amount) FROM pl_tow_call_payments P JOIN pl_tow_call_details I2
                     ON I2.id = P.tow_call_detail_id WHERE I2.tow_call_id = C.id), 0)::numeric(12, 2) AS paid
    FROM pl_tow_call_charges G JOIN pl_tow_call_details I ON I.id = G.tow_call_detail_id
    WHERE I.tow_call_id = C.id) M
LEFT JOIN LATERAL (
    SELECT K.dispatch_truck, K.dispatch_driver FROM pl_tow_call_trucks K WHERE K.tow_call_id = C.id
    ORDER BY K.dispatch_date DESC NULLS LAST, K.id DESC LIMIT 1) LT ON true
LEFT JOIN LATERAL (
    SELECT I.* FROM pl_tow_call_details I WHERE I.tow_call_id = C.id ORDER BY I.id LIMIT 1) FI ON true;
