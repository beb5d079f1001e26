-- after: 0170_network_tab
-- ichanged names the fields the user changed (comma-separated, of the parameters' field names);
-- only those are written, so a field someone else changed meanwhile keeps their value, as a
-- local vehicle's editor writes only its changed columns. The office and the representative
-- must belong to a vendor of the vendor domain of the vehicle's origin or destination pool, and
-- the representative to the office's vendor. The yard must be one of the vehicle's pool that
-- stands for the destination, and stays as it is while the vehicle is locked for the network; the
-- pickup date may change whatever the lock. The zone, route and title code must be the vehicle's
-- pool's; a scheduled pickup's start and end are whole hours from 0 to 23.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.update_network_car(icarid bigint, ichanged character varying, iyear integer, imake character varying, imodel character varying, icolor character varying, ivin character varying, ialtstocknum character varying, iclaimnum character varying, iinsured character varying, iclaimant character varying, imileage character varying, iprimarydamage character varying, ikeys integer, ioperable integer, iacv numeric, iminimumbid numeric, ititlenum character varying, ifilingid bigint, iadjusterid bigint, ilocationid bigint DEFAULT NULL::integer, ititlevendorreceived timestamp without time zone DEFAULT NULL::timestamp without time zone, ititlestatesent timestamp without time zone DEFAULT NULL::timestamp without time zone, ititlestatereceived timestamp without time zone DEFAULT NULL::timestamp without time zone, ititlebuyersent timestamp without time zone DEFAULT NULL::timestamp without time zone, ibusinesslocation integer DEFAULT NULL::integer, ilocationname character varying DEFAULT NULL::character varying, ilocationcontact character varying DEFAULT NULL::character varying, ilocationaddress character varying DEFAULT NULL::character varying, ilocationcity character varying DEFAULT NULL::character varying, ilocationcounty character varying DEFAULT NULL::character varying, ilocationstate character varying DEFAULT NULL::character varying, ilocationzip character varying DEFAULT NULL::character varying, iphonebusiness character varying DEFAULT NULL::character varying, iphonehome character varying DEFAULT NULL::character varying, ilocationdirections character varying DEFAULT NULL::character varying, ilocationxstreets character varying DEFAULT NULL::character varying, ipickupdate timestamp without time zone DEFAULT NULL::timestamp without time zone, itype character varying DEFAULT NULL::character varying, isecondarydamage character varying DEFAULT NULL::character varying, iinternalstatus character varying DEFAULT NULL::character varying, ititlecode character varying DEFAULT NULL::character varying, ititlecodeid bigint DEFAULT NULL::bigint, ititlesentto character varying DEFAULT NULL::character varying, izoneid bigint DEFAULT NULL::bigint, irouteid bigint DEFAULT NULL::bigint, idispatchdriver character varying DEFAULT NULL::character varying, itowfee numeric DEFAULT NULL::numeric, ilotrow character varying DEFAULT NULL::character varying, ilotslot character varying DEFAULT NULL::character varying, itowmiles numeric DEFAULT NULL::numeric, itowcheck character varying DEFAULT NULL::character varying, itowcheckamt numeric DEFAULT NULL::numeric, ischedpickupdate timestamp without time zone DEFAULT NULL::timestamp without time zone, ischedpickupstart integer DEFAULT NULL::integer, ischedpickupend integer DEFAULT NULL::integer, iadjustercomments character varying DEFAULT NULL::character varying)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
DECLARE
    car pl_inventory := pkg_pl_dovrel.received_car(icarid);
    fields text[] := string_to_array(upper(replace(nvl(ichanged, ''::varchar), ' ', '')), ',');
    known constant text[] := ARRAY['YEAR', 'MAKE', 'MODEL', 'COLOR', 'VIN', 'ALT_STOCK_NUM', 'CLAIM_NUM', 'INSURED',
                                   'CLAIMANT', 'MILEAGE_CURRENT', 'PRIMARY_DAMAGE', 'KEYS', 'OPERABLE', 'ACV',
                                   'MINIMUM_BID', 'TITLE_NUM', 'FILING_ID', 'ADJUSTER_ID', 'LOCATION_ID',
                                   'TITLE_VENDOR_RECEIVED_DATE', 'TITLE_STATE_SENT_DATE', 'TITLE_STATE_RECEIVED_DATE',
                                   'TITLE_BUYER_SENT_DATE', 'BUSINESS_LOCATION', 'LOCATION_NAME', 'LOCATION_CONTACT',
                                   'LOCATION_ADDRESS', 'LOCATION_CITY', 'LOCATION_COUNTY', 'LOCATION_STATE',
                                   'LOCATION_ZIP', 'PHONE_BUSINESS', 'PHONE_HOME', 'LOCATION_DIRECTIONS',
                                   'LOCATION_XSTREETS', 'PICKUP_DATE', 'TYPE', 'SECONDARY_DAMAGE', 'INTERNAL_STATUS',
                                   'TITLE_CODE', 'TITLE_CODE_ID', 'TITLE_SENT_TO', 'ZONE_ID', 'ROUTE_ID', 'DISPATCH_DRIVER',
                                   'TOW_FEE', 'LOT_ROW', 'LOT_SLOT', 'TOW_MILES', 'TOW_CHECK', 'TOW_CHECK_AMT',
                                   'SCHED_PICKUP_DATE', 'SCHED_PICKUP_START_TIME', 'SCHED_PICKUP_END_TIME', 'ADJUSTER_COMMENTS'];
    unknown text;
    office_company integer;
    office_id bigint;
    rep_id bigint;
BEGIN
    fields := array_remove(fields, '');
    IF cardinality(fields) = 0 THEN
        RETURN;
    END IF;
    SELECT f INTO unknown FROM unnest(fields) f WHERE f <> ALL (known) LIMIT 1;
    IF unknown IS NOT NULL THEN
        RAISE EXCEPTION 'The field % of a network vehicle cannot be changed here.', unknown
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    office_id := car.filing_id;
    rep_id := car.adjuster_id;
    IF 'FILING_ID' = ANY (fields) THEN
        office_id := ifilingid;
    END IF;
    IF 'ADJUSTER_ID' = ANY (fields) THEN
        rep_id := iadjusterid;
    END IF;
    IF 'FILING_ID' = ANY (fields) OR 'ADJUSTER_ID' = ANY (fields) THEN
        SELECT o.company_id INTO office_company
        FROM pl_orgbox o
        JOIN pl_company c ON c.id = o.company_id AND nvl(c.is_vendor, 1) <> 0
        WHERE o.id = office_id
          AND c.domain_id IN (SELECT p.vendor_domain_id FROM pl_pool p WHERE p.id IN (car.pool_id, car.dovrel_pool_id));
        IF office_company IS NULL THEN
            RAISE EXCEPTION 'The office is not one of a vendor of this network''s domains.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF rep_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pl_orgbox r WHERE r.id = rep_id AND r.company_id = office_company) THEN
            RAISE EXCEPTION 'The representative is not one of the office''s vendor.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    IF 'LOCATION_ID' = ANY (fields) THEN
        IF nvl(car.dovrel_locked, 0) > 0 THEN
            RAISE EXCEPTION 'The yard of a network vehicle locked for the network cannot be changed.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
        IF NOT EXISTS (SELECT 1 FROM pl_location y
                       WHERE y.id = ilocationid AND y.pool_id = car.pool_id AND y.dovrel_pool_id = car.dovrel_pool_id) THEN
            RAISE EXCEPTION 'The yard is not one of the origin''s yards that stand for this auction.'
                USING ERRCODE = 'insufficient_privilege';
        END IF;
    END IF;
    IF 'BUSINESS_LOCATION' = ANY (fields) AND ibusinesslocation IS NOT NULL AND ibusinesslocation NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The pickup place is a business (1) or a residence (0), not %.', ibusinesslocation
            USING ERRCODE = 'check_violation';
    END IF;
    -- The zone, route and title code are the vehicle's pool's; the code's id and text go together.
    IF 'ZONE_ID' = ANY (fields) AND izoneid IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM pl_zone z WHERE z.id = izoneid AND z.pool_id = car.pool_id) THEN
        RAISE EXCEPTION 'The zone is not one of the vehicle''s pool.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF 'ROUTE_ID' = ANY (fields) AND irouteid IS NOT NULL
       AND NOT EXISTS (SELECT 1 FROM pl_route r WHERE r.id = irouteid AND r.pool_id = car.pool_id) THEN
        RAISE EXCEPTION 'The route is not one of the vehicle''s pool.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF ('TITLE_CODE' = ANY (fields) OR 'TITLE_CODE_ID' = ANY (fields))
       AND (ititlecodeid IS NOT NULL OR ititlecode IS NOT NULL)
       AND NOT EXISTS (SELECT 1 FROM qx_string s JOIN pl_pool p ON p.id = car.pool_id
                       WHERE s.id = ititlecodeid AND s.stringtype = 15 AND s.skey = upper(p.code)
                         AND s.sdesc IS NOT DISTINCT FROM ititlecode) THEN
        RAISE EXCEPTION 'The title code is not one of the vehicle''s pool.' USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF ('SCHED_PICKUP_START_TIME' = ANY (fields) AND ischedpickupstart NOT BETWEEN 0 AND 23)
       OR ('SCHED_PICKUP_END_TIME' = ANY (fields) AND ischedpickupend NOT BETWEEN 0 AND 23) THEN
        RAISE EXCEPTION 'A pickup time is a whole hour from 0 to 23.' USING ERRCODE = 'check_violation';
    END IF;
    UPDATE pl_inventory SET
        year = CASE WHEN 'YEAR' = ANY (fields) THEN iyear ELSE year END,
        make = CASE WHEN 'MAKE' = ANY (fields) THEN imake ELSE make END,
        model = CASE WHEN 'MODEL' = ANY (fields) THEN imodel ELSE model END,
        color = CASE WHEN 'COLOR' = ANY (fields) THEN icolor ELSE color END,
        vin = CASE WHEN 'VIN' = ANY (fields) THEN ivin ELSE vin END,
        alt_stock_num = CASE WHEN 'ALT_STOCK_NUM' = ANY (fields) THEN ialtstocknum ELSE alt_stock_num END,
        claim_num = CASE WHEN 'CLAIM_NUM' = ANY (fields) THEN iclaimnum ELSE claim_num END,
        insured = CASE WHEN 'INSURED' = ANY (fields) THEN iinsured ELSE insured END,
        claimant = CASE WHEN 'CLAIMANT' = ANY (fields) THEN iclaimant ELSE claimant END,
        mileage_current = CASE WHEN 'MILEAGE_CURRENT' = ANY (fields) THEN imileage ELSE mileage_current END,
        primary_damage = CASE WHEN 'PRIMARY_DAMAGE' = ANY (fields) THEN iprimarydamage ELSE primary_damage END,
        keys = CASE WHEN 'KEYS' = ANY (fields) THEN ikeys ELSE keys END,
        operable = CASE WHEN 'OPERABLE' = ANY (fields) THEN ioperable ELSE operable END,
        acv = CASE WHEN 'ACV' = ANY (fields) THEN iacv ELSE acv END,
        minimum_bid = CASE WHEN 'MINIMUM_BID' = ANY (fields) THEN iminimumbid ELSE minimum_bid END,
        title_num = CASE WHEN 'TITLE_NUM' = ANY (fields) THEN ititlenum ELSE title_num END,
        filing_id = CASE WHEN 'FILING_ID' = ANY (fields) THEN ifilingid ELSE filing_id END,
        adjuster_id = CASE WHEN 'ADJUSTER_ID' = ANY (fields) THEN iadjusterid ELSE adjuster_id END,
        location_id = CASE WHEN 'LOCATION_ID' = ANY (fields) THEN ilocationid ELSE location_id END,
        title_vendor_received_date = CASE WHEN 'TITLE_VENDOR_RECEIVED_DATE' = ANY (fields) THEN ititlevendorreceived
                                          ELSE title_vendor_received_date END,
        title_state_sent_date = CASE WHEN 'TITLE_STATE_SENT_DATE' = ANY (fields) THEN ititlestatesent ELSE title_state_sent_date END,
        title_state_received_date = CASE WHEN 'TITLE_STATE_RECEIVED_DATE' = ANY (fields) THEN ititlestatereceived
                                         ELSE title_state_received_date END,
        title_buyer_sent_date = CASE WHEN 'TITLE_BUYER_SENT_DATE' = ANY (fields) THEN ititlebuyersent ELSE title_buyer_sent_date END,
        business_location = CASE WHEN 'BUSINESS_LOCATION' = ANY (fields) THEN ibusinesslocation ELSE business_location END,
        location_name = CASE WHEN 'LOCATION_NAME' = ANY (fields) THEN ilocationname ELSE location_name END,
        location_contact = CASE WHEN 'LOCATION_CONTACT' = ANY (fields) THEN ilocationcontact ELSE location_contact END,
        location_address = CASE WHEN 'LOCATION_ADDRESS' = ANY (fields) THEN ilocationaddress ELSE location_address END,
        location_city = CASE WHEN 'LOCATION_CITY' = ANY (fields) THEN ilocationcity ELSE location_city END,
        location_county = CASE WHEN 'LOCATION_COUNTY' = ANY (fields) THEN ilocationcounty ELSE location_county END,
        location_state = CASE WHEN 'LOCATION_STATE' = ANY (fields) THEN ilocationstate ELSE location_state END,
        location_zip = CASE WHEN 'LOCATION_ZIP' = ANY (fields) THEN ilocationzip ELSE location_zip END,
        phone_business = CASE WHEN 'PHONE_BUSINESS' = ANY (fields) THEN iphonebusiness ELSE phone_business END,
        phone_home = CASE WHEN 'PHONE_HOME' = ANY (fields) THEN iphonehome ELSE phone_home END,
        location_directions = CASE WHEN 'LOCATION_DIRECTIONS' = ANY (fields) THEN ilocationdirections ELSE location_directions END,
        location_xstreets = CASE WHEN 'LOCATION_XSTREETS' = ANY (fields) THEN ilocationxstreets ELSE location_xstreets END,
        pickup_date = CASE WHEN 'PICKUP_DATE' = ANY (fields) THEN ipickupdate ELSE pickup_date END,
        type = CASE WHEN 'TYPE' = ANY (fields) THEN itype ELSE type END,
        secondary_damage = CASE WHEN 'SECONDARY_DAMAGE' = ANY (fields) THEN isecondarydamage ELSE secondary_damage END,
        internal_status = CASE WHEN 'INTERNAL_STATUS' = ANY (fields) THEN iinternalstatus ELSE internal_status END,
        title_code = CASE WHEN 'TITLE_CODE' = ANY (fields) OR 'TITLE_CODE_ID' = ANY (fields) THEN ititlecode ELSE title_code END,
        title_code_id = CASE WHEN 'TITLE_CODE' = ANY (fields) OR 'TITLE_CODE_ID' = ANY (fields) THEN ititlecodeid ELSE title_code_id END,
        title_sent_to = CASE WHEN 'TITLE_SENT_TO' = ANY (fields) THEN ititlesentto ELSE title_sent_to END,
        zone_id = CASE WHEN 'ZONE_ID' = ANY (fields) THEN izoneid ELSE zone_id END,
        route_id = CASE WHEN 'ROUTE_ID' = ANY (fields) THEN irouteid ELSE route_id END,
        dispatch_driver = CASE WHEN 'DISPATCH_DRIVER' = ANY (fields) THEN idispatchdriver ELSE dispatch_driver END,
        tow_fee = CASE WHEN 'TOW_FEE' = ANY (fields) THEN itowfee ELSE tow_fee END,
        lot_row = CASE WHEN 'LOT_ROW' = ANY (fields) THEN ilotrow ELSE lot_row END,
        lot_slot = CASE WHEN 'LOT_SLOT' = ANY (fields) THEN ilotslot ELSE lot_slot END,
        tow_miles = CASE WHEN 'TOW_MILES' = ANY (fields) THEN itowmiles ELSE tow_miles END,
        tow_check = CASE WHEN 'TOW_CHECK' = ANY (fields) THEN itowcheck ELSE tow_check END,
        tow_check_amt = CASE WHEN 'TOW_CHECK_AMT' = ANY (fields) THEN itowcheckamt ELSE tow_check_amt END,
        sched_pickup_date = CASE WHEN 'SCHED_PICKUP_DATE' = ANY (fields) THEN ischedpickupdate ELSE sched_pickup_date END,
        sched_pickup_start_time = CASE WHEN 'SCHED_PICKUP_START_TIME' = ANY (fields) THEN ischedpickupstart
                                       ELSE sched_pickup_start_time END,
        sched_pickup_end_time = CASE WHEN 'SCHED_PICKUP_END_TIME' = ANY (fields) THEN ischedpickupend ELSE sched_pickup_end_time END,
        adjuster_comments = CASE WHEN 'ADJUSTER_COMMENTS' = ANY (fields) THEN iadjustercomments ELSE adjuster_comments END
    WHERE id = car.id;
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.update_network_car(icarid bigint, ichanged character varying, iyear integer, imake character varying, imodel character varying, icolor character varying, ivin character varying, ialtstocknum character varying, iclaimnum character varying, iinsured character varying, iclaimant character varying, imileage character varying, iprimarydamage character varying, ikeys integer, ioperable integer, iacv numeric, iminimumbid numeric, ititlenum character varying, ifilingid bigint, iadjusterid bigint, ilocationid bigint, ititlevendorreceived timestamp without time zone, ititlestatesent timestamp without time zone, ititlestatereceived timestamp without time zone, ititlebuyersent timestamp without time zone, ibusinesslocation integer, ilocationname character varying, ilocationcontact character varying, ilocationaddress character varying, ilocationcity character varying, ilocationcounty character varying, ilocationstate character varying, ilocationzip character varying, iphonebusiness character varying, iphonehome character varying, ilocationdirections character varying, ilocationxstreets character varying, ipickupdate timestamp without time zone, itype character varying, isecondarydamage character varying, iinternalstatus character varying, ititlecode character varying, ititlecodeid bigint, ititlesentto character varying, izoneid bigint, irouteid bigint, idispatchdriver character varying, itowfee numeric, ilotrow character varying, ilotslot character varying, itowmiles numeric, itowcheck character varying, itowcheckamt numeric, ischedpickupdate timestamp without time zone, ischedpickupstart integer, ischedpickupend integer, iadjustercomments character varying) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.update_network_car(icarid bigint, ichanged character varying, iyear integer, imake character varying, imodel character varying, icolor character varying, ivin character varying, ialtstocknum character varying, iclaimnum character varying, iinsured character varying, iclaimant character varying, imileage character varying, iprimarydamage character varying, ikeys integer, ioperable integer, iacv numeric, iminimumbid numeric, ititlenum character varying, ifilingid bigint, iadjusterid bigint, ilocationid bigint, ititlevendorreceived timestamp without time zone, ititlestatesent timestamp without time zone, ititlestatereceived timestamp without time zone, ititlebuyersent timestamp without time zone, ibusinesslocation integer, ilocationname character varying, ilocationcontact character varying, ilocationaddress character varying, ilocationcity character varying, ilocationcounty character varying, ilocationstate character varying, ilocationzip character varying, iphonebusiness character varying, iphonehome character varying, ilocationdirections character varying, ilocationxstreets character varying, ipickupdate timestamp without time zone, itype character varying, isecondarydamage character varying, iinternalstatus character varying, ititlecode character varying, ititlecodeid bigint, ititlesentto character varying, izoneid bigint, irouteid bigint, idispatchdriver character varying, itowfee numeric, ilotrow character varying, ilotslot character varying, itowmiles numeric, itowcheck character varying, itowcheckamt numeric, ischedpickupdate timestamp without time zone, ischedpickupstart integer, ischedpickupend integer, iadjustercomments character varying) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.update_network_car(icarid bigint, ichanged character varying, iyear integer, imake character varying, imodel character varying, icolor character varying, ivin character varying, ialtstocknum character varying, iclaimnum character varying, iinsured character varying, iclaimant character varying, imileage character varying, iprimarydamage character varying, ikeys integer, ioperable integer, iacv numeric, iminimumbid numeric, ititlenum character varying, ifilingid bigint, iadjusterid bigint, ilocationid bigint, ititlevendorreceived timestamp without time zone, ititlestatesent timestamp without time zone, ititlestatereceived timestamp without time zone, ititlebuyersent timestamp without time zone, ibusinesslocation integer, ilocationname character varying, ilocationcontact character varying, ilocationaddress character varying, ilocationcity character varying, ilocationcounty character varying, ilocationstate character varying, ilocationzip character varying, iphonebusiness character varying, iphonehome character varying, ilocationdirections character varying, ilocationxstreets character varying, ipickupdate timestamp without time zone, itype character varying, isecondarydamage character varying, iinternalstatus character varying, ititlecode character varying, ititlecodeid bigint, ititlesentto character varying, izoneid bigint, irouteid bigint, idispatchdriver character varying, itowfee numeric, ilotrow character varying, ilotslot character varying, itowmiles numeric, itowcheck character varying, itowcheckamt numeric, ischedpickupdate timestamp without time zone, ischedpickupstart integer, ischedpickupend integer, iadjustercomments character varying) TO zelto_user;
