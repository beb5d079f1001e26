-- after: 0170_network_tab
-- What the network vehicle's editor shows of the origin pool's own records for a vehicle handed to
-- the session's pool: its buyer (by name, company and number, with the address) and the line of
-- its current auction. One row for such a vehicle, nothing for any other.
CREATE OR REPLACE FUNCTION pkg_pl_dovrel.network_car_facts(icarid bigint)
 RETURNS TABLE(buyer_name character varying, buyer_company character varying, buyer_num character varying,
               buyer_address character varying, buyer_city character varying, buyer_state character varying,
               buyer_zip character varying, buyer_phone character varying, buyer_fax character varying,
               current_auction text)
 LANGUAGE plpgsql
 STABLE SECURITY DEFINER
 SET search_path TO 'quendrix', 'oracle', 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    RETURN QUERY
    SELECT o.name::varchar, c.name::varchar, c.code::varchar, o.address1::varchar, o.city::varchar, o.state::varchar,
           o.zip::varchar, o.phone::varchar, o.fax::varchar,
           (SELECT concat(A.the_date, ': ', A.code, ' - ', SL.name, ' - ', AI.run_number)
              FROM pl_auction_inventory AI
              JOIN pl_auction A ON A.id = AI.auction_id
              JOIN pl_sale_line SL ON SL.id = AI.sale_line_id
             WHERE AI.inventory_id = I.id AND AI.auction_id = I.auction_id
             ORDER BY AI.sale_line_id LIMIT 1)
    FROM pl_inventory I
    LEFT JOIN pl_orgbox o ON o.id = I.buyer_id
    LEFT JOIN pl_company c ON c.id = o.company_id
    WHERE I.id = icarid AND nvl(I.dovrel_pool_id, 0) > 0
      AND I.dovrel_pool_id = (SELECT session_pool_id());
END
$function$;
REVOKE ALL ON FUNCTION pkg_pl_dovrel.network_car_facts(icarid bigint) FROM PUBLIC, zelto_admin, zelto_auth, zelto_user;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_car_facts(icarid bigint) TO zelto_admin;
GRANT EXECUTE ON FUNCTION pkg_pl_dovrel.network_car_facts(icarid bigint) TO zelto_user;
