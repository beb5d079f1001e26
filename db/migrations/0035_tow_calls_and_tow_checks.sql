-- Tow calls of outside callers (the call, its trucks, its items with their charges and
-- payments), the documents of a call and of a stored vehicle, and the checks and reports of the
-- towing-company payment and yard reimbursement runs.
SET LOCAL search_path = quendrix, oracle, pg_catalog, public;
-- Routine public.put_report_sql: its current text is db/routines/public/put_report_sql.sql

-- One tow call of a caller (a company of the pool's vendor domain). A call is open while it has
-- no cleared date; its progress is the set of event dates on it, its trucks and its items.
CREATE SEQUENCE seq_pl_tow_call;
CREATE TABLE pl_tow_call (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call'),
    pool_id integer NOT NULL REFERENCES pl_pool (id),
    vendor_id integer REFERENCES pl_company (id),
    call_type varchar(128),
    call_desc varchar(1024),
    requested_by varchar(1024),
    contact_phone varchar(128),
    received_by varchar(1024),
    received_date timestamp,
    created_date_local timestamp,
    created_date timestamp DEFAULT sysdate(),
    cleared_date timestamp,
    cancel_date timestamp,
    closed_date timestamp
);
CREATE INDEX pl_tow_call_pool_ix ON pl_tow_call (pool_id);

-- The trucks sent on a call: the truck and driver are texts of the pool's lists, vtp_id the
-- caller's tow fee plan that prices the truck's work.
CREATE SEQUENCE seq_pl_tow_call_trucks;
CREATE TABLE pl_tow_call_trucks (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call_trucks'),
    tow_call_id integer NOT NULL REFERENCES pl_tow_call (id) ON DELETE CASCADE,
    dispatch_truck varchar(64),
    dispatch_driver varchar(64),
    vtp_id integer,
    dispatch_date timestamp,
    enroute_date timestamp,
    onscene_date timestamp,
    cleared_date timestamp
);
CREATE INDEX pl_tow_call_trucks_call_ix ON pl_tow_call_trucks (tow_call_id);

-- One vehicle or item of a call. Its id is also the number of the item's invoice; inventory_id
-- is the inventory vehicle the item became when the pool kept it (empty or 0: not moved).
CREATE SEQUENCE seq_pl_tow_call_details;
CREATE TABLE pl_tow_call_details (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call_details'),
    tow_call_id integer NOT NULL REFERENCES pl_tow_call (id) ON DELETE CASCADE,
    created_date timestamp DEFAULT sysdate(),
    inventory_id integer,
    year integer,
    make varchar(25),
    model varchar(50),
    color varchar(10),
    body_type varchar(50),
    vin varchar(20),
    license_plate_num varchar(25),
    license_plate_state varchar(2),
    vehicle_desc varchar(1024),
    tow_position varchar(128),
    pickup_name varchar(150),
    pickup_contact varchar(150),
    pickup_address_1 varchar(150),
    pickup_address_2 varchar(150),
    pickup_city varchar(64),
    pickup_state varchar(4),
    pickup_zip varchar(20),
    pickup_county varchar(64),
    pickup_phone varchar(64),
    pickup_notes varchar(1024),
    pickup_xstreets varchar(1024),
    pickup_directions varchar(1024),
    pickup_mileage numeric,
    pickup_tow_call_truck_id integer,
    delivery_name varchar(150),
    delivery_contact varchar(150),
    delivery_address1 varchar(150),
    delivery_address2 varchar(150),
    delivery_city varchar(64),
    delivery_state varchar(4),
    delivery_zip varchar(20),
    delivery_county varchar(64),
    delivery_phone varchar(64),
    delivery_notes varchar(1024),
    delivery_mileage numeric,
    delivery_clearedby varchar(64),
    intow_date timestamp,
    arrived_date timestamp,
    cleared_date timestamp,
    tow_miles numeric,
    tow_time_hours numeric,
    tow_time_mins numeric,
    owner_name varchar(256),
    owner_phone varchar(256),
    owner_claim_num varchar(64),
    owner_dol timestamp,
    release_to_name varchar(150),
    release_to_address varchar(150),
    release_to_phone varchar(150),
    release_to_driver_lic varchar(150),
    release_to_date timestamp,
    release_to_notes varchar(1024),
    police_report_num varchar(64),
    police_officer varchar(128),
    police_hold_reason varchar(128),
    police_clearedby varchar(64),
    police_release_date timestamp,
    police_require_release integer,
    invoice_orgbox_id integer,
    payee_name varchar(256),
    payee_address varchar(256),
    payee_city varchar(256),
    payee_state varchar(2),
    payee_zip varchar(20),
    invoice_num varchar(64),
    invoice_date timestamp,
    qb_invoice_id varchar(128)
);
CREATE INDEX pl_tow_call_details_call_ix ON pl_tow_call_details (tow_call_id);
CREATE INDEX pl_tow_call_details_inventory_ix ON pl_tow_call_details (inventory_id);

-- The charges of one item, each with the formula it was priced by (copied from the fee plan
-- line or global fee when the charge was made) and whether it counts as paid.
CREATE SEQUENCE seq_pl_tow_call_charges;
CREATE TABLE pl_tow_call_charges (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call_charges'),
    tow_call_detail_id integer NOT NULL REFERENCES pl_tow_call_details (id) ON DELETE CASCADE,
    tow_call_truck_id integer,
    charge_id bigint,
    tfp_id integer,
    charge_name varchar(256),
    charge_type varchar(128),
    notes varchar(1024),
    charge_comment varchar(1024),
    the_date timestamp,
    amount numeric(12, 2),
    fixed_amount numeric,
    from_name varchar(128),
    to_name varchar(128),
    step_unit varchar(128),
    step_size numeric,
    step_min numeric,
    rate numeric,
    rate_unit varchar(128),
    koeff numeric,
    min_amount numeric,
    max_amount numeric,
    from_date timestamp,
    to_date timestamp,
    from_miles numeric,
    to_miles numeric,
    delta_miles numeric,
    delta_hours numeric,
    delta_mins numeric,
    delta_days numeric,
    paid integer,
    payment_type varchar(32),
    paid_date timestamp,
    paid_notes varchar(1024)
);
CREATE INDEX pl_tow_call_charges_detail_ix ON pl_tow_call_charges (tow_call_detail_id);

-- Money received for one item.
CREATE SEQUENCE seq_pl_tow_call_payments;
CREATE TABLE pl_tow_call_payments (
    id integer PRIMARY KEY DEFAULT nextval('seq_pl_tow_call_payments'),
    tow_call_detail_id integer NOT NULL REFERENCES pl_tow_call_details (id) ON DELETE CASCADE,
    the_date timestamp,
    payment_type_id integer,
    num varchar(10),
    amount numeric(12, 2),
    description varchar(256),
    pool_id integer REFERENCES pl_pool (id),
    user_id integer,
    till_number integer
);
CREATE INDEX pl_tow_call_payments_detail_ix ON pl_tow_call_payments (tow_call_detail_id);

SELECT public.restrict_to_pool('pl_tow_call', 'pool_id = (SELECT quendrix.session_pool_id())');
SELECT public.restrict_to_pool('pl_tow_call_trucks', 'EXISTS (SELECT 1 FROM quendrix.pl_tow_call p WHERE p.id = tow_call_id)');
SELECT public.restrict_to_pool('pl_tow_call_details', 'EXISTS (SELECT 1 FROM quendrix.pl_tow_call p WHERE p.id = tow_call_id)');
SELECT public.restrict_to_pool('pl_tow_call_charges',
                               'EXISTS (SELECT 1 FROM quendrix.pl_tow_call_details p WHERE p.id = tow_call_detail_id)');
-- The comments of a call, kept since the first migrations, now belong to the call's pool too.
SELECT public.restrict_to_pool('pl_tow_call_comment', 'EXISTS (SELECT 1 FROM quendrix.pl_tow_call p WHERE p.id = assignment_id)');
-- A payment belongs to its item's call; its own pool column must be that pool too.
SELECT public.restrict_to_pool('pl_tow_call_payments',
                               'EXISTS (SELECT 1 FROM quendrix.pl_tow_call_details p WHERE p.id = tow_call_detail_id) '
                               'AND nvl(pool_id, (SELECT quendrix.session_pool_id())) = (SELECT quendrix.session_pool_id())');
-- View quendrix.vw_pl_tow_call_item: its current text is db/routines/quendrix/vw_pl_tow_call_item.sql
-- View quendrix.vw_pl_tow_run_checks: its current text is db/routines/quendrix/vw_pl_tow_run_checks.sql
-- View quendrix.vw_pl_tow_run_open: its current text is db/routines/quendrix/vw_pl_tow_run_open.sql

-- The tow-call documents: one item of the call, or all of them for detail id 0, one page each.
CALL public.put_report_sql(ARRAY['TowCallInvoice.frf', 'AutoClubInvoice.frf', 'TowCallDetails.frf'], $sql$
SELECT V.*, sysdate() AS PRINT_DATE
FROM (SELECT cast(:call_id as integer) AS call_id, cast(:detail_id as integer) AS detail_id) PRM
JOIN vw_pl_tow_call_item V ON V.tow_call_id = PRM.call_id AND (nvl(PRM.detail_id, 0) = 0 OR V.detail_id = PRM.detail_id)
ORDER BY V.detail_id
$sql$);

-- The storage invoice of a stored vehicle: the vehicle with its yard, its owner (the vendor
-- company of its office), the tow-call item it came from with its payee, the days on the yard
-- and the totals of its charges and payments.
CALL public.put_report_sql(ARRAY['StorageInvoice.frf'], $sql$
SELECT LH.name AS POOL_NAME, LH.address AS POOL_ADDRESS, LH.city AS POOL_CITY, LH.state AS POOL_STATE,
 LH.zip AS POOL_ZIP, LH.phone AS POOL_PHONE, LH.fax AS POOL_FAX,
 I.id AS INVENTORY_ID, I.ctrl_num AS CTRL_NUM, I.vin AS VIN, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL,
 I.color AS COLOR, I.license_plate_num AS LICENSE_PLATE_NUM, I.claim_num AS CLAIM_NUM, I.lot_row AS LOT_ROW,
 I.lot_slot AS LOT_SLOT, Y.name AS YARD_NAME,
 nvl(I.moved_to_lot_date, I.pickup_date) AS STORED_FROM, I.offlot_date AS OFFLOT_DATE,
 greatest(cast(coalesce(I.offlot_date, sysdate()) as pg_catalog.date) - cast(coalesce(I.moved_to_lot_date, I.pickup_date, sysdate()) as pg_catalog.date), 0) AS DAYS_STORED,
 VC.name AS VENDOR_NAME, D.tow_call_id AS TOW_CALL_ID, D.id AS DETAIL_ID,
 coalesce(nullif(trim(D.invoice_num), ''), cast(I.ctrl_num as text)) AS INVOICE_NUM,
 coalesce(nullif(trim(D.payee_name), ''), VC.name) AS BILL_TO_NAME,
 CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN nvl(VO.address1, VC.address) ELSE D.payee_address END AS BILL_TO_ADDRESS,
 CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN nvl(VO.city, VC.city) ELSE D.payee_city END AS BILL_TO_CITY,
 CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN nvl(VO.state, VC.state) ELSE D.payee_state END AS BILL_TO_STATE,
 CASE WHEN nullif(trim(D.payee_name), '') IS NULL THEN nvl(VO.zip, VC.zip) ELSE D.payee_zip END AS BILL_TO_ZIP,
 D.owner_name AS OWNER_NAME, D.release_to_name AS RELEASE_TO_NAME,
 CH.total AS TOTAL_CHARGES, PY.total AS TOTAL_PAYMENTS, CH.total - PY.total AS BALANCE, sysdate() AS PRINT_DATE
FROM pl_inventory I
JOIN vw_pl_pool_letterhead LH ON LH.pool_id = I.pool_id
LEFT JOIN pl_location Y ON Y.id = I.location_id
LEFT JOIN pl_orgbox VO ON VO.id = I.filing_id
LEFT JOIN pl_company VC ON VC.id = VO.company_id
LEFT JOIN LATERAL (
 SELECT X.* FROM pl_tow_call_details X WHERE X.inventory_id = I.id ORDER BY X.id LIMIT 1
) D ON true
CROSS JOIN LATERAL (
 SELECT coalesce(sum(C.amount), 0) AS total FROM pl_inventory_charges C WHERE C.inventory_id = I.id
) CH
CROSS JOIN LATERAL (
 SELECT coalesce(sum(P.amount), 0) AS total FROM pl_vendor_payment P WHERE P.inventory_id = I.id AND nvl(P.incoming, 0) = 1
) PY
WHERE I.id = cast(:car_id as integer)
$sql$);

-- Its charges: storage, towing and every other charge of the vehicle.
CALL public.put_report_sql(ARRAY['StorageInvoice.frf.2'], $sql$
SELECT C.id AS CHARGE_ID, C.charge_date AS CHARGE_DATE, C.charge_name AS CHARGE_NAME,
 CASE C.charge_type_id WHEN 6 THEN 'Storage and yard' ELSE 'Towing and advanced' END AS CHARGE_KIND, C.amount AS AMOUNT
FROM pl_inventory_charges C
WHERE C.inventory_id = cast(:car_id as integer)
ORDER BY C.charge_date, C.id
$sql$);

-- Its payments: the money received for the vehicle.
CALL public.put_report_sql(ARRAY['StorageInvoice.frf.3'], $sql$
SELECT P.id AS PAYMENT_ID, P.the_date AS PAYMENT_DATE, P.num AS DOCUMENT_NUM, P.description AS DESCRIPTION,
 P.amount AS AMOUNT
FROM pl_vendor_payment P
WHERE P.inventory_id = cast(:car_id as integer) AND nvl(P.incoming, 0) = 1
ORDER BY P.the_date, P.id
$sql$);

-- The checks of a towing-company payment run: check_num " NIL " (any text that reads NIL once
-- trimmed) gives every check of the run, a number that check alone.
CALL public.put_report_sql(ARRAY['TowChecks.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:payment_id as integer) AS payment_id, upper(trim(cast(:check_num as text))) AS check_num) PRM
JOIN vw_pl_tow_run_checks V ON V.kind = 'TOWING' AND V.payment_id = PRM.payment_id
 AND (PRM.check_num = 'NIL' OR upper(trim(V.check_num)) = PRM.check_num)
ORDER BY V.check_order, V.check_num, V.payee_name
$sql$);

-- The checks of a yard reimbursement run, one per payee yard.
CALL public.put_report_sql(ARRAY['ReimburseChecks.frf'], $sql$
SELECT V.*
FROM (SELECT cast(:payment_id as integer) AS payment_id, upper(trim(cast(:check_num as text))) AS check_num) PRM
JOIN vw_pl_tow_run_checks V ON V.kind = 'REIMBURSE' AND V.payment_id = PRM.payment_id
 AND (PRM.check_num = 'NIL' OR upper(trim(V.check_num)) = PRM.check_num)
ORDER BY V.check_order, V.check_num, V.payee_name
$sql$);
-- Routine quendrix.pl_tow_run_check_list: its current text is db/routines/quendrix/pl_tow_run_check_list.sql

CALL public.put_report_sql(ARRAY['TowingChecks.frf'], $sql$
SELECT L.*
FROM pl_tow_run_check_list('TOWING', cast(:company_ids as text), cast(:item as integer), cast(:location as integer),
 cast(:pool_id as integer), cast(:end_date as text), cast(:payment_id as integer)) L
$sql$);

CALL public.put_report_sql(ARRAY['ReimbursmentChecks.frf'], $sql$
SELECT L.*
FROM pl_tow_run_check_list('REIMBURSE', cast(:yard_ids as text), cast(:item as integer), cast(:location as integer),
 cast(:pool_id as integer), cast(:end_date as text), cast(:payment_id as integer)) L
$sql$);

-- The breakdown of a towing-company payment run: every charge of every tow that each check
-- pays, by company and check.
CALL public.put_report_sql(ARRAY['TowingChecksBreakdown.frf'], $sql$
SELECT R.paid_document AS CHECK_NUM,
 CASE WHEN R.paid_document ~ '^[0-9]{1,18}$' THEN cast(R.paid_document as bigint) END AS CHECK_ORDER,
 trunc(R.paid_date) AS CHECK_DATE, R.tower_id AS COMPANY_ID, TC.name AS COMPANY_NAME,
 I.ctrl_num AS CTRL_NUM, I.year AS YEAR, I.make AS MAKE, I.model AS MODEL, I.vin AS VIN,
 CASE R.type_id WHEN 1 THEN 'Tow in' WHEN 2 THEN 'Relocation' WHEN 3 THEN 'Tow out' END AS TOW_KIND,
 DY.name AS DEST_YARD, trunc(R.delivery_date) AS DELIVERY_DATE,
 X.charge_name AS CHARGE_NAME, X.amount AS AMOUNT
FROM pl_inventory_internal R
JOIN pl_inventory I ON I.id = R.inventory_id
LEFT JOIN pl_company TC ON TC.id = R.tower_id
LEFT JOIN pl_location DY ON DY.id = R.dest_yard_id
JOIN pl_inventory_internal_charges X ON X.internal_id = R.id
WHERE R.paid_payment_id = cast(:payment_id as integer) AND cast(:payment_id as integer) > 0
ORDER BY TC.name, R.tower_id, 2, R.paid_document, I.ctrl_num, X.id
$sql$);
